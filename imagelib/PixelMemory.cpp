/*
 * Pixel buffers must pass a size limit. They come from recycled blocks when one fits and from
 * malloc otherwise. Freeing offers each buffer for recycling before releasing it.
 */
#include "PixelMemory.h"

#include <atomic>
#include <cstdlib>

#include "BlockRecycler.h"

namespace pixio {
namespace {

constexpr uint64_t kDefaultLimit = UINT32_MAX;
std::atomic<uint64_t> gLimit{kDefaultLimit};

}  // namespace

void* AllocatePixels(uint64_t bytes)
{
    if (bytes == 0 || bytes > gLimit.load(std::memory_order_relaxed))
        return nullptr;
    if (void* recycled = TakeRecycledBlock(static_cast<size_t>(bytes)))
        return recycled;
    return std::malloc(static_cast<size_t>(bytes));
}

void FreePixels(void* buffer)
{
    if (!RecycleBlock(buffer))
        std::free(buffer);
}

void SetPixelAllocationLimit(uint64_t bytes)
{
    // The limit can be lowered but never raised above UINT32_MAX; asking for 8 GB keeps
    // 4294967295.
    gLimit.store(bytes < kDefaultLimit ? bytes : kDefaultLimit, std::memory_order_relaxed);
}

uint64_t PixelAllocationLimit()
{
    return gLimit.load(std::memory_order_relaxed);
}

}  // namespace pixio
