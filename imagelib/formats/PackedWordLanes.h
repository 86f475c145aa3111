#pragma once
// The unpack of packed 10-bit words into 8-bit four-channel pixels, written
// once over a lane type: one 32-bit word (the scalar kernel) or a vector of
// words in GCC's vector extensions (the vector kernel). Each kernel's file
// includes this header and nothing else that defines functions, so that a
// file built for a wider instruction set shares no code with the rest of
// the library; the template has internal linkage.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pixio {

// Where the three colour samples of a word go in a pixel held as a 32-bit
// value (byte 0 the first channel): sample c contributes
// ((word >> right[c]) << left[c]) & mask[c]; fill sets the alpha byte.
struct FourChannelShifts {
    unsigned right[3];
    unsigned left[3];
    uint32_t mask[3];
    uint32_t fill;
};

// Unpacks words (in the opposite of machine order when swapped) into
// pixels, whole steps of the kernel only; returns the number of words done.
using FourChannelKernel = size_t (*)(const uint8_t* words, size_t count, bool swapped,
                                     const FourChannelShifts& shifts, uint8_t* out);

namespace {

static_assert(std::endian::native == std::endian::little,
              "lanes are loaded and stored in machine order, taken to be little-endian");

// Lane provides the lane type (Type) and the reversal of the bytes of each
// of its words (Reverse).
template <class Lane, bool Swapped>
size_t UnpackFourInLanes(const uint8_t* words, size_t count, const FourChannelShifts& s,
                         uint8_t* out)
{
    using Type = typename Lane::Type;
    constexpr size_t kStep = sizeof(Type) / 4;
    const unsigned r0 = s.right[0], r1 = s.right[1], r2 = s.right[2];
    const unsigned l0 = s.left[0], l1 = s.left[1], l2 = s.left[2];
    const uint32_t m0 = s.mask[0], m1 = s.mask[1], m2 = s.mask[2], fill = s.fill;
    size_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        Type w;
        std::memcpy(&w, words + 4 * i, sizeof w);
        if constexpr (Swapped)
            w = Lane::Reverse(w);
        const Type pixel =
            (((w >> r0) << l0) & m0) | (((w >> r1) << l1) & m1) | (((w >> r2) << l2) & m2) | fill;
        std::memcpy(out + 4 * i, &pixel, sizeof pixel);
    }
    return i;
}

template <class Lane>
size_t UnpackFourLanes(const uint8_t* words, size_t count, bool swapped,
                       const FourChannelShifts& shifts, uint8_t* out)
{
    return swapped ? UnpackFourInLanes<Lane, true>(words, count, shifts, out)
                   : UnpackFourInLanes<Lane, false>(words, count, shifts, out);
}

}  // namespace
}  // namespace pixio
