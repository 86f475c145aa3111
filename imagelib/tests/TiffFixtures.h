#pragma once
// TIFF files written by the reference tools (ImageMagick's convert and
// libtiff's tiffcp), made once per test program in its temporary folder,
// and ImageMagick's decode of them at full depth.
#include <cstdint>
#include <string>
#include <vector>

#include "ImageTypes.h"

namespace pixio::test {

struct ReferenceTiff {
    std::string name;     // file name in the temporary folder
    std::string command;  // shell command that writes it; every %s is the path
    // The description pixio reads from the header.
    unsigned bitDepth;
    TCOLORMODEL model;
    TINTLMODE mode;
    TORIENTATION orientation;
    int nativeOrder;
    // How the pixels are compared with ImageMagick's decode: the largest
    // difference allowed in an 8-bit sample, and whether the fourth channel
    // is black ink (CMYK), which pixio keeps where alpha stands.
    unsigned tolerance;
    bool separated;
    // Read through libtiff's RGBA raster (tiles): bottom row first.
    bool raster;
    // The picture's columns stored as rows (orientations 5 to 8): described
    // and read upright, 46 x 70 where the others are 70 x 46.
    bool columns;
};

// The table of reference files.
const std::vector<ReferenceTiff>& ReferenceTiffs();
const ReferenceTiff* FindReferenceTiff(const std::string& name);

// Writes the file of one entry, once per test program; its path, or "" when
// the tool failed.
std::string MakeReferenceTiff(const ReferenceTiff& file);
// The same, by name.
std::string ReferenceTiffPath(const std::string& name);

// ImageMagick's decode of a file as 16-bit samples in machine order, in
// the channel order of map ("rgb", "rgba", "bgra", "gray"); options go
// before the output (for instance "-auto-orient").
std::vector<uint16_t> ReferenceSamples16(const std::string& path, const std::string& map,
                                         const std::string& options = "");

}  // namespace pixio::test
