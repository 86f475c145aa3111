/*
 * Allocates chain blocks as one raw allocation each, with the header placed first by placement
 * new, and frees a chain by walking its links.
 */
#include "TPlex.h"

#include <cstddef>
#include <cstdint>
#include <new>

TPlex* TPlex::Create(TPlex*& head, unsigned count, unsigned elementSize)
{
    if (count == 0 || elementSize == 0)
        return nullptr;
    const std::size_t payload = static_cast<std::size_t>(count) * elementSize;
    // The division detects a wrapped product, and the second test leaves room for the header in
    // the size sum.
    if (payload / elementSize != count || payload > SIZE_MAX - sizeof(TPlex))
        throw std::bad_alloc();
    void* raw = ::operator new(sizeof(TPlex) + payload);
    TPlex* block = new (raw) TPlex(head);
    head = block;
    return block;
}

void TPlex::FreeDataChain()
{
    TPlex* block = this;
    while (block) {
        // The link is read before the block is destroyed and released.
        TPlex* following = block->next;
        block->~TPlex();
        ::operator delete(block);
        block = following;
    }
}
