/*
 * Owns each block's master pointer in a heap Block keyed by its handle, the address of that
 * pointer, and indexes the same blocks by start address. Every change to a block's memory updates
 * both maps, so a handle or a start pointer can be checked against its size.
 */
#include "HandleTable.h"

#include <cstdlib>
#include <cstring>

namespace movieengine {
namespace {

// Every block holds at least one byte so that its master pointer is never
// null and its start identifies it.
size_t Capacity(int32_t size)
{
    // A request for 0 bytes still allocates 1, while the recorded size stays 0.
    return size > 0 ? static_cast<size_t>(size) : 1;
}

}  // namespace

HandleTable::~HandleTable()
{
    for (auto& entry : blocks)
        std::free(entry.second->master);
}

Handle HandleTable::New(int32_t size)
{
    if (size < 0)
        return nullptr;
    auto block = std::make_unique<Block>();
    block->master = static_cast<char*>(std::calloc(Capacity(size), 1));
    if (!block->master)
        return nullptr;
    block->size = size;
    // The handle stays valid when the map rehashes, because Block lives on the heap and not inside
    // the map.
    Handle handle = &block->master;
    blockStarts[block->master] = block.get();
    blocks[handle] = std::move(block);
    return handle;
}

HandleTable::Block* HandleTable::Find(Handle handle) const
{
    auto found = blocks.find(handle);
    return found == blocks.end() ? nullptr : found->second.get();
}

bool HandleTable::Dispose(Handle handle)
{
    Block* block = Find(handle);
    if (!block)
        return false;
    blockStarts.erase(block->master);
    std::free(block->master);
    blocks.erase(handle);
    return true;
}

bool HandleTable::Contains(Handle handle) const
{
    return Find(handle) != nullptr;
}

bool HandleTable::Resize(Handle handle, int32_t size)
{
    Block* block = Find(handle);
    if (!block || block->locked || size < 0)
        return false;
    // The old start is removed first because realloc may move the block; on failure it is
    // restored, since the old block stays allocated.
    blockStarts.erase(block->master);
    auto* moved = static_cast<char*>(std::realloc(block->master, Capacity(size)));
    if (!moved) {
        blockStarts[block->master] = block;
        return false;
    }
    // Keeps the zero-fill promise when growing: from 10 to 16 bytes, bytes 10 to 15 are cleared.
    if (size > block->size)
        std::memset(moved + block->size, 0, static_cast<size_t>(size - block->size));
    blockStarts[moved] = block;
    block->master = moved;
    block->size = size;
    return true;
}

bool HandleTable::Lock(Handle handle)
{
    Block* block = Find(handle);
    if (!block)
        return false;
    // There is no unlock, so a locked block refuses Resize until it is disposed.
    block->locked = true;
    return true;
}

int32_t HandleTable::SizeOf(Handle handle) const
{
    const Block* block = Find(handle);
    return block ? block->size : -1;
}

int32_t HandleTable::SizeOfBlockAt(const char* data) const
{
    auto found = blockStarts.find(data);
    return found == blockStarts.end() ? -1 : found->second->size;
}

}  // namespace movieengine
