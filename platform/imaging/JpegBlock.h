#pragma once
// What every JPEG block kernel shares: an 8 x 8 block of 64 coefficients,
// held in natural (row by row) order, and the zig-zag order in which the
// entropy-coded data and the quantisation table segments list them.
#include <cstdint>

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

}  // namespace platform::imaging
