#pragma once
// The guard every reader passes between the header check and the first
// allocation: sizes are overflow-checked products that must fit the 32-bit
// buffer sizes of TImage, and the bytes a header promises must lie inside
// the file or memory block that is to deliver them.
#include <cstdint>
#include <initializer_list>

#include "Numeric.h"

namespace pixio {

// The product of the factors when it is non-zero and fits in 32 bits.
inline bool PixelBufferBytes(std::initializer_list<uint64_t> factors, uint64_t& bytes)
{
    uint64_t product = 0;
    if (!CheckedProduct(factors, product) || product == 0 || product > UINT32_MAX)
        return false;
    bytes = product;
    return true;
}

// The largest side and pixel count an image may have. Within them every
// layout the image model can convert an image to (up to four 16-bit
// channels) fits its 32-bit buffer sizes, so a header promising a larger
// extent is refused when it is read, before anything is allocated.
constexpr uint64_t kLargestSide = uint64_t{1} << 20;
constexpr uint64_t kLargestPixelCount = UINT32_MAX / 8;

inline bool WithinImageLimits(uint64_t width, uint64_t height)
{
    return width <= kLargestSide && height <= kLargestSide &&
           width * height <= kLargestPixelCount;
}

// True when bytes bytes starting at offset lie inside a file or block of
// size bytes.
inline bool HoldsBytes(uint64_t size, uint64_t offset, uint64_t bytes)
{
    return offset <= size && bytes <= size - offset;
}

}  // namespace pixio
