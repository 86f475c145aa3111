#include "PixelMemory.h"

#include <atomic>
#include <cstdlib>

namespace pixio {
namespace {

constexpr uint64_t kDefaultLimit = UINT32_MAX;
std::atomic<uint64_t> gLimit{kDefaultLimit};

}  // namespace

void* AllocatePixels(uint64_t bytes)
{
    if (bytes == 0 || bytes > gLimit.load(std::memory_order_relaxed))
        return nullptr;
    return std::malloc(static_cast<size_t>(bytes));
}

void FreePixels(void* buffer)
{
    std::free(buffer);
}

void SetPixelAllocationLimit(uint64_t bytes)
{
    gLimit.store(bytes < kDefaultLimit ? bytes : kDefaultLimit, std::memory_order_relaxed);
}

uint64_t PixelAllocationLimit()
{
    return gLimit.load(std::memory_order_relaxed);
}

}  // namespace pixio
