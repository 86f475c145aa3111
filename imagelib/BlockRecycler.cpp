#include "BlockRecycler.h"

#include <malloc.h>

#include <array>
#include <cstdlib>
#include <mutex>

namespace pixio {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

// Blocks under a megabyte come from the heap's own free lists cheaply.
constexpr size_t kSmallestKept = size_t{1} << 20;
constexpr size_t kKeptBlocks = 8;

struct KeptBlock {
    void* block = nullptr;
    size_t bytes = 0;
};

struct Store {
    std::mutex lock;
    std::array<KeptBlock, kKeptBlocks> kept;
    size_t next = 0;  // the slot given up when all are full
};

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
    if (bytes < kSmallestKept)
        return false;
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    for (KeptBlock& slot : store.kept) {
        if (!slot.block) {
            slot = {block, bytes};
            return true;
        }
    }
    KeptBlock& oldest = store.kept[store.next];
    std::free(oldest.block);
    oldest = {block, bytes};
    store.next = (store.next + 1) % kKeptBlocks;
    return true;
}

}  // namespace pixio
