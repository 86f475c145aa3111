#include "BlockRecycler.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

namespace pixio {
namespace {

// Recycled blocks would hide use-after-free and overflow reports from
// AddressSanitizer: GCC announces it by a macro, clang by a feature test.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PIXIO_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(PIXIO_ADDRESS_SANITIZER)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

// Blocks under a megabyte come from the heap's own free lists cheaply; all
// kept blocks together hold at most kMostKept bytes, a few 4K frames.
constexpr size_t kSmallestKept = size_t{1} << 20;
constexpr size_t kKeptBlocks = 8;
constexpr size_t kMostKept = size_t{256} << 20;

struct KeptBlock {
    void* block = nullptr;
    size_t bytes = 0;
};

struct Store {
    std::mutex lock;
    std::array<KeptBlock, kKeptBlocks> kept;
    size_t next = 0;  // the slot given up first
    size_t keptBytes = 0;
};

// Frees the block of the slot given up first and moves on to the next.
void GiveUpOldest(Store& store)
{
    KeptBlock& oldest = store.kept[store.next];
    std::free(oldest.block);
    store.keptBytes -= oldest.bytes;
    oldest = {};
    store.next = (store.next + 1) % kKeptBlocks;
}

Store& TheStore()
{
    static Store store;
    return store;
}

}  // namespace

void* TakeRecycledBlock(size_t bytes)
{
    if (!kRecycle || bytes < kSmallestKept)
        return nullptr;
    // A block up to an eighth larger than asked serves; a larger one would
    // hold memory the image never uses.
    const size_t largest = bytes + bytes / 8;
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    for (KeptBlock& slot : store.kept) {
        if (slot.block && slot.bytes >= bytes && slot.bytes <= largest) {
            void* block = slot.block;
            store.keptBytes -= slot.bytes;
            slot = {};
            return block;
        }
    }
    return nullptr;
}

bool RecycleBlock(void* block)
{
    if (!kRecycle || !block)
        return false;
    const size_t bytes = malloc_usable_size(block);
    if (bytes < kSmallestKept || bytes > kMostKept / 4)
        return false;
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    auto empty = [&store] {
        return std::find_if(store.kept.begin(), store.kept.end(),
                            [](const KeptBlock& slot) { return !slot.block; });
    };
    while (store.keptBytes + bytes > kMostKept || empty() == store.kept.end())
        GiveUpOldest(store);
    *empty() = {block, bytes};
    store.keptBytes += bytes;
    return true;
}

}  // namespace pixio
