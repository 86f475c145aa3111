#pragma once
// TPlex: the header of one block in a singly linked chain of raw memory
// blocks. The header holds only the link to the next block (null at the
// end); the block's payload follows it directly, aligned as a pointer is.
// Blocks are made only by Create and freed only by FreeDataChain.
#include "CoreKitExport.h"

class COREKIT_API TPlex {
public:
    // Null when count or elementSize is 0. Otherwise allocates one block of
    // header + count * elementSize bytes (std::bad_alloc on failure), links
    // it in front of head (its next is the old head, head becomes the new
    // block) and returns it.
    static TPlex* Create(TPlex*& head, unsigned count, unsigned elementSize);

    // The payload, directly after the header.
    void* data() { return this + 1; }

    // Frees this block and every block after it in the chain.
    void FreeDataChain();

    TPlex(const TPlex&) = delete;
    // Copies the link only.
    TPlex& operator=(const TPlex& other)
    {
        next = other.next;
        return *this;
    }

    TPlex* next;

private:
    explicit TPlex(TPlex* following) : next(following) {}
    ~TPlex() = default;
};
