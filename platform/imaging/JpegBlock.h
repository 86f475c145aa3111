#pragma once
// What every JPEG block kernel shares: an 8 x 8 block of 64 coefficients,
// held in natural (row by row) order, the zig-zag order in which the
// entropy-coded data and the quantisation table segments list them, and
// the masks of a block's non-zero coefficients.
#include <bit>
#include <cstdint>
#include <cstring>

namespace platform::imaging {

constexpr int kJpegBlockSize = 64;

// kJpegNaturalOrder[k]: the natural position of the k-th coefficient in
// zig-zag order.
inline constexpr uint8_t kJpegNaturalOrder[kJpegBlockSize] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,   //
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,  //
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,  //
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// kJpegZigzagOrder[n]: the zig-zag position of the coefficient at natural
// position n (the inverse of kJpegNaturalOrder).
inline constexpr auto kJpegZigzagOrder = [] {
    struct Order {
        uint8_t at[kJpegBlockSize];
        constexpr uint8_t operator[](int n) const { return at[n]; }
    } order{};
    for (int k = 0; k < kJpegBlockSize; ++k)
        order.at[kJpegNaturalOrder[k]] = static_cast<uint8_t>(k);
    return order;
}();

// Bit i set for each non-zero one of the four 16-bit lanes of word (lane i
// at bits 16 i to 16 i + 15): a lane's top bit is set when the lane is
// non-zero, and one multiplication gathers the four top bits, each shifted
// by a different amount so that lane i lands on bit 48 + i and no two
// partial products meet.
inline unsigned NonZeroLanes(uint64_t word)
{
    constexpr uint64_t kLow = 0x7FFF7FFF7FFF7FFFull;
    constexpr uint64_t kGather = (uint64_t{1} << 48) | (uint64_t{1} << 33) | (uint64_t{1} << 18) | (uint64_t{1} << 3);
    const uint64_t top = (((word & kLow) + kLow) | word) & ~kLow;
    return static_cast<unsigned>(((top >> 15) * kGather) >> 48) & 0xF;
}

// A bit for each non-zero coefficient of the block, in natural order.
inline uint64_t NonZeroCoefficients(const int16_t* block)
{
    static_assert(std::endian::native == std::endian::little, "coefficients are read four to a word");
    uint64_t mask = 0;
    for (int quad = 0; quad < kJpegBlockSize / 4; ++quad) {
        uint64_t word;
        std::memcpy(&word, block + 4 * quad, sizeof word);
        mask |= static_cast<uint64_t>(NonZeroLanes(word)) << (4 * quad);
    }
    return mask;
}

// A bit for each non-zero coefficient of the block, at its zig-zag
// position.
inline uint64_t NonZeroZigzag(const int16_t* block)
{
    uint64_t zigzag = 0;
    for (uint64_t natural = NonZeroCoefficients(block); natural; natural &= natural - 1)
        zigzag |= uint64_t{1} << kJpegZigzagOrder[std::countr_zero(natural)];
    return zigzag;
}

}  // namespace platform::imaging
