#pragma once
// Relocatable memory blocks of the engine. A handle is the address of a
// block's master pointer; the table knows every live block, so that the
// engine can check a handle, or a pointer to the start of a block, and the
// size behind it before it writes there.
#include "MovieEngine.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace movieengine {

class HandleTable {
public:
    HandleTable() = default;
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;
    ~HandleTable();

    // A zero-filled block; null for a negative size or when memory runs out.
    Handle New(int32_t size);
    // False for a handle the table does not know.
    bool Dispose(Handle handle);
    bool Contains(Handle handle) const;
    // Resizes an unlocked block, keeping its bytes; false when the handle is
    // unknown, locked or memory runs out.
    bool Resize(Handle handle, int32_t size);
    bool Lock(Handle handle);
    // Size of a live block; -1 for an unknown handle.
    int32_t SizeOf(Handle handle) const;
    // Size of the live block that starts at data; -1 when none does.
    int32_t SizeOfBlockAt(const char* data) const;
    size_t Count() const { return blocks.size(); }

private:
    struct Block {
        char* master = nullptr;  // first member: the handle is its address
        int32_t size = 0;
        bool locked = false;
    };
    Block* Find(Handle handle) const;

    std::unordered_map<Handle, std::unique_ptr<Block>> blocks;
    std::unordered_map<const char*, Block*> blockStarts;
};

}  // namespace movieengine
