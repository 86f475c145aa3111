#pragma once
// One-row Deflate TIFF files far wider than any real frame: a few hundred
// kilobytes on disk for a row of gigabytes, whose sizes wrap 32-bit
// arithmetic. Written with libtiff at test time.
#include <cstdint>
#include <string>

namespace widetiff {

struct WideTiff {
    const char* name;
    uint32_t width;
    uint16_t bits;
    uint16_t samples;
    bool planar;  // one plane after another
};

// 16-bit grey: one channel x 16 bits x width wraps to a 4-byte row.
constexpr WideTiff kWideGrey16{"wide-grey16.tif", 268435460u, 16, 1, false};
// Planar 8-bit R, G, B: the pixel-interleaved copy wraps to 16 bytes.
constexpr WideTiff kWidePlanarRgb{"wide-planar-rgb.tif", 536870916u, 8, 3, true};

// Writes the file at path, every sample 0; false when libtiff fails.
bool WriteWideTiff(const WideTiff& wide, const std::string& path);

}  // namespace widetiff
