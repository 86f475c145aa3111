#pragma once
// Transposition of a picture: row r, column c of the source becomes row c,
// column r of the destination, for pictures whose rows a file stores as
// columns. Worked in square tiles, so that the rows written and the rows
// read both stay in cache.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pixio {

namespace detail {

constexpr size_t kTransposeTile = 32;

// Pixels of N bytes, moved as units.
template <size_t N>
void TransposeFixed(const uint8_t* source, size_t width, size_t height, uint8_t* dest)
{
    for (size_t top = 0; top < height; top += kTransposeTile) {
        const size_t bottom = std::min(height, top + kTransposeTile);
        for (size_t left = 0; left < width; left += kTransposeTile) {
            const size_t right = std::min(width, left + kTransposeTile);
            for (size_t row = top; row < bottom; ++row) {
                const uint8_t* in = source + (row * width + left) * N;
                for (size_t column = left; column < right; ++column, in += N)
                    std::memcpy(dest + (column * height + row) * N, in, N);
            }
        }
    }
}

}  // namespace detail

// Transposes width x height pixels of pixelBytes bytes (1, 2, 3, 4, 6 or
// 8: grey, R, G, B and R, G, B, A at 8 and 16 bits) from source into dest
// (height x width pixels); the two must not overlap.
inline void TransposePixels(const uint8_t* source, size_t width, size_t height,
                            unsigned pixelBytes, uint8_t* dest)
{
    switch (pixelBytes) {
    case 1:
        return detail::TransposeFixed<1>(source, width, height, dest);
    case 2:
        return detail::TransposeFixed<2>(source, width, height, dest);
    case 3:
        return detail::TransposeFixed<3>(source, width, height, dest);
    case 4:
        return detail::TransposeFixed<4>(source, width, height, dest);
    case 6:
        return detail::TransposeFixed<6>(source, width, height, dest);
    default:  // 8
        return detail::TransposeFixed<8>(source, width, height, dest);
    }
}

}  // namespace pixio
