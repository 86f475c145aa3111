// TPlex: the chain of raw memory blocks.
#include "TPlex.h"

#include <gtest/gtest.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

static_assert(sizeof(TPlex) == sizeof(void*), "the header is the link alone");

// Fills the whole payload: under AddressSanitizer a block smaller than
// header + count * size fails here.
void Fill(TPlex* block, unsigned count, unsigned size, unsigned char value)
{
    std::memset(block->data(), value, static_cast<std::size_t>(count) * size);
}

TEST(TPlex, NothingForZeroCountOrSize)
{
    TPlex* head = nullptr;
    // A zero count or zero size returns null and leaves head unchanged, both on an empty chain and
    // on one that already holds a block.
    EXPECT_EQ(TPlex::Create(head, 0, 16), nullptr);
    EXPECT_EQ(TPlex::Create(head, 16, 0), nullptr);
    EXPECT_EQ(head, nullptr);

    TPlex* block = TPlex::Create(head, 1, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(TPlex::Create(head, 0, 8), nullptr);
    EXPECT_EQ(head, block);
    head->FreeDataChain();
}

TEST(TPlex, NewestBlockFirstAndFreedAsAChain)
{
    TPlex* head = nullptr;
    TPlex* first = TPlex::Create(head, 4, 24);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(head, first);
    EXPECT_EQ(first->next, nullptr);
    // The payload starts immediately after the header, with no padding in between.
    EXPECT_EQ(static_cast<char*>(first->data()), reinterpret_cast<char*>(first) + sizeof(TPlex));
    Fill(first, 4, 24, 0x11);

    TPlex* second = TPlex::Create(head, 100, 3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(head, second);
    // Each new block goes on the front of the chain: head moves to it, and its next points to the
    // previous head.
    EXPECT_EQ(second->next, first);
    Fill(second, 100, 3, 0x22);
    // Index 95 is the last byte of the first block's 4 * 24 = 96-byte payload, so it must still
    // hold 0x11 after the second block was filled.
    EXPECT_EQ(static_cast<unsigned char*>(first->data())[95], 0x11);

    head->FreeDataChain();  // frees both; the sanitizer build reports a leak otherwise
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(__asan_address_is_poisoned(first));
    EXPECT_TRUE(__asan_address_is_poisoned(second));
#endif
}

TEST(TPlex, AssignmentCopiesTheLinkOnly)
{
    TPlex* chainA = nullptr;
    TPlex* chainB = nullptr;
    TPlex* a = TPlex::Create(chainA, 1, 8);
    TPlex* b = TPlex::Create(chainB, 1, 8);
    TPlex* b2 = TPlex::Create(chainB, 1, 8);
    Fill(a, 1, 8, 0xAA);
    Fill(b2, 1, 8, 0xBB);

    *a = *b2;
    // Assignment replaced a's link with b2's, which points to b, and left a's payload bytes as
    // they were.
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(static_cast<unsigned char*>(a->data())[0], 0xAA);

    // The link is cleared so that freeing chain A stops at a, instead of walking into chain B and
    // freeing b a second time.
    a->next = nullptr;
    chainA->FreeDataChain();
    chainB->FreeDataChain();
}

}  // namespace
