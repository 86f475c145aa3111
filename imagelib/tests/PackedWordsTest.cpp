// The four-channel unpack kernels of packed 10-bit words: the scalar kernel
// gives the top 8 bits of each sample in the asked channel order, and the
// vector kernel (where this processor has it) the scalar kernel's bytes, for
// every order, both packings and both byte orders, on counts around the
// vector step.
#include <gtest/gtest.h>

#include <vector>

#include "PackedWords.h"

namespace {

using platform::imaging::KernelSet;
using Bytes = std::vector<uint8_t>;

Bytes RandomWords(size_t count, uint32_t seed)
{
    Bytes out(4 * count);
    for (uint8_t& b : out) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        b = static_cast<uint8_t>(seed);
    }
    return out;
}

// The pixels by the definition: channel by channel, the top 8 bits of the
// sample the order names, alpha 255.
Bytes Expected(const Bytes& words, bool swapped, int packing, const pixio::UnpackOrder& order)
{
    Bytes out;
    for (size_t i = 0; i < words.size() / 4; ++i) {
        const uint32_t w =
            swapped ? pixio::LoadBE32(&words[4 * i]) : pixio::LoadLE32(&words[4 * i]);
        for (unsigned c = 0; c < order.channels; ++c) {
            const int sample = order.samples[c];
            const unsigned lowest = (packing == 5 ? 22 : 20) - 10 * sample;
            out.push_back(sample == pixio::UnpackOrder::kAlpha
                              ? 255
                              : static_cast<uint8_t>(((w >> lowest) & 0x3FF) >> 2));
        }
    }
    return out;
}

Bytes Unpacked(KernelSet set, const Bytes& words, bool swapped,
               const pixio::FourChannelShifts& shifts)
{
    const size_t count = words.size() / 4;
    Bytes out(4 * count, 0xEE);
    const size_t done =
        pixio::UnpackFourKernel(set)(words.data(), count, swapped, shifts, out.data());
    EXPECT_LE(done, count);
    pixio::UnpackFourKernel(KernelSet::Scalar)(words.data() + 4 * done, count - done, swapped,
                                               shifts, out.data() + 4 * done);
    return out;
}

TEST(PackedWordKernels, EveryKernelGivesTheTopBitsInOrder)
{
    const size_t counts[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 33, 1003};
    for (TCOLORMODEL stored : {CM_RGB, CM_BGR}) {
        for (TCOLORMODEL target : {CM_RGBA, CM_ARGB, CM_ABGR, CM_BGRA}) {
            pixio::UnpackOrder order;
            ASSERT_TRUE(pixio::UnpackOrderFor(stored, target, order));
            for (int packing : {5, 6}) {
                const pixio::FourChannelShifts shifts = pixio::EightBitShifts(order, packing);
                for (bool swapped : {false, true}) {
                    for (size_t count : counts) {
                        const Bytes words =
                            RandomWords(count, static_cast<uint32_t>(count * 7 + 1));
                        const Bytes expected = Expected(words, swapped, packing, order);
                        for (KernelSet set : platform::imaging::AvailableKernelSets())
                            EXPECT_EQ(Unpacked(set, words, swapped, shifts), expected)
                                << platform::imaging::KernelSetName(set) << " " << stored << "->"
                                << target << " packing " << packing << " swapped " << swapped
                                << " count " << count;
                    }
                }
            }
        }
    }
}

}  // namespace
