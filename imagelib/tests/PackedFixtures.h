#pragma once
// Cineon and DPX files for the tests, made in the test's temporary folder:
// files written by ImageMagick and ffmpeg, variants derived from them byte
// by byte (the other byte order, right-justified packing, other orientation
// codes, channels stored B, G, R, a later data offset, an industry header),
// files made from scratch, and the independent decode the tests compare
// with. The header layouts are written out here on their own, so that a
// misplaced field in the library shows.
#include <cstdint>
#include <string>
#include <vector>

#include "FormatFixtures.h"
#include "ImageTestSupport.h"

namespace pixio::test {

const std::vector<FixtureFile>& CineonFixtures();
const std::vector<FixtureFile>& DpxFixtures();
// The table an entry of either is in, by its extension.
const std::vector<FixtureFile>& PackedFixtures(const std::string& name);
// Every entry of both tables.
std::vector<FixtureFile> AllPackedFixtures();

// The picture of a tool-written file as 10-bit R, G, B samples in stored
// row order (ffmpeg for DPX, ImageMagick for Cineon, both without any
// colour-space change), from their 16-bit output.
std::vector<uint16_t> ReferenceSamples(const std::string& path);

// Whether the file's magic shows little-endian (machine order) data.
bool IsLittleEndianFile(const Bytes& file);
// Offset of the pixel words, and the words in machine order.
uint32_t DataOffsetOf(const Bytes& file);
std::vector<uint32_t> WordsOf(const Bytes& file, size_t count);

// A file made from scratch: the header fields the readers use, in the byte
// order asked, then the words as given (machine-order values), stored in
// that byte order.
struct PackedPlan {
    uint32_t width = 0;
    uint32_t height = 0;
    bool littleEndian = false;
    uint32_t orientation = 0;
    // Cineon
    uint8_t packing = 5;
    uint8_t interleave = 0;
    uint8_t dataSigned = 0;
    uint8_t colourCodes[3] = {1, 2, 3};
    uint8_t channels = 3;
    uint8_t bitsPerSample = 10;
    // DPX
    uint16_t elements = 1;
    uint8_t bitSize = 10;
    uint16_t encoding = 0;
    uint8_t descriptor = 50;
    uint16_t dpxPacking = 1;
    uint32_t industrySize = 384;
};
Bytes MakeCineon(const PackedPlan& plan, const std::vector<uint32_t>& words);
Bytes MakeDpx(const PackedPlan& plan, const std::vector<uint32_t>& words);

// A left-justified word of three 10-bit samples.
constexpr uint32_t Word(uint32_t s0, uint32_t s1, uint32_t s2)
{
    return (s0 << 22) | (s1 << 12) | (s2 << 2);
}

}  // namespace pixio::test
