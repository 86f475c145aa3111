#pragma once
// Rows padded to a multiple of 4 bytes: the scanline rule of the classes
// whose files store padded rows (BMP, JPEG, JPEG 2000), and the row length
// of an 8-bit BMP file. Worked in 64 bits so that the guards before an
// allocation see the true length; the image's 32-bit scanline is its low
// half, as the unsigned arithmetic of the rule gives.
#include <cstdint>

namespace pixio {

inline uint64_t PaddedRowBytes(uint64_t rowBytes)
{
    return (rowBytes + 3) & ~uint64_t{3};
}

}  // namespace pixio
