#pragma once
// The allocator of every pixel buffer pixio owns. Buffers are malloc-
// compatible. A process-wide ceiling on a single allocation lets a render
// node bound the memory one frame may take; an allocation above it fails like
// an exhausted heap, so every caller treats both alike (a failed read).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "PixioExport.h"

namespace pixio {

// Null when bytes is 0, above the ceiling, or the heap is exhausted.
PIXIO_API void* AllocatePixels(uint64_t bytes);
PIXIO_API void FreePixels(void* buffer);

// Largest single pixel buffer, in bytes; the default is the largest size the
// 32-bit buffer sizes of TImage can express.
PIXIO_API void SetPixelAllocationLimit(uint64_t bytes);
PIXIO_API uint64_t PixelAllocationLimit();

struct PixelDeleter {
    void operator()(void* buffer) const { FreePixels(buffer); }
};

// A scratch block of a reader (compressed data, one row), freed on every
// path; null when it cannot be allocated.
using ScratchBlock = std::unique_ptr<uint8_t[], PixelDeleter>;

inline ScratchBlock AllocateScratch(uint64_t bytes)
{
    return ScratchBlock(static_cast<uint8_t*>(AllocatePixels(bytes)));
}

}  // namespace pixio
