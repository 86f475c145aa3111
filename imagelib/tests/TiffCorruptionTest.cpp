// Damaged TIFF files: tool-written files cut short, their directories and
// tags set to hostile values (huge sizes, bad strip offsets and counts,
// unknown compressions), and garbage pixel data. Every read ends cleanly,
// never a crash or an access outside its buffers (the sanitizer build checks
// the latter); files cut short, sizes beyond reason and strips outside the
// file are refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ByteOrder.h"
#include "DamagedFiles.h"
#include "TTIFImage.h"
#include "TiffEditing.h"
#include "TiffFixtures.h"

namespace {

using namespace pixio::test;
using pixio::LoadLE16;
using pixio::LoadLE32;
using pixio::StoreLE16;
using pixio::StoreLE32;

constexpr uint16_t kImageWidth = 256, kImageLength = 257, kBitsPerSample = 258;
constexpr uint16_t kCompression = 259, kPhotometric = 262, kStripOffsets = 273;
constexpr uint16_t kOrientation = 274, kSamplesPerPixel = 277, kRowsPerStrip = 278;
constexpr uint16_t kStripByteCounts = 279, kPlanarConfig = 284, kColorMap = 320;
constexpr uint16_t kTileWidth = 322, kTileLength = 323, kTileOffsets = 324;

// A damage applied to a reference file when the test runs, so that only
// the file a case needs is made; false when it does not apply to the file.
struct TiffDamage {
    std::string name;
    std::string source;
    std::function<bool(Bytes&)> apply;
    bool mustFail;

    friend void PrintTo(const TiffDamage& damage, std::ostream* out) { *out << damage.name; }
};

size_t DirectoryOffset(const Bytes& file)
{
    return LoadLE32(&file[4]);
}

// The end of the first directory's entries.
size_t DirectoryEnd(const Bytes& file)
{
    const size_t directory = DirectoryOffset(file);
    return directory + 2 + 12 * LoadLE16(&file[directory]);
}

std::function<bool(Bytes&)> CutAt(std::function<size_t(const Bytes&)> length)
{
    return [length](Bytes& file) {
        file = Cut(file, length(file));
        return true;
    };
}

std::function<bool(Bytes&)> SetTag(uint16_t tag, uint32_t value)
{
    return [tag, value](Bytes& file) { return SetTiffTag(file, tag, value); };
}

std::function<bool(Bytes&)> SetTags(uint16_t tag, uint32_t value, uint16_t other, uint32_t second)
{
    return [=](Bytes& file) {
        return SetTiffTag(file, tag, value) && SetTiffTag(file, other, second);
    };
}

std::function<bool(Bytes&)> PokeLong(size_t offset, uint32_t value)
{
    return [offset, value](Bytes& file) {
        StoreLE32(&file[offset], value);
        return true;
    };
}

// Garbage over the data of the first strip or tile.
std::function<bool(Bytes&)> GarbleFirstStrip(uint32_t seed)
{
    return [seed](Bytes& file) {
        std::optional<TiffEntry> offsets = FindTiffTag(file, kStripOffsets);
        if (!offsets)
            offsets = FindTiffTag(file, kTileOffsets);
        if (!offsets)
            return false;
        const size_t start = TiffValue(file, *offsets, 0);
        const size_t end = std::min(DirectoryOffset(file), start + 600);
        if (start >= end)
            return false;
        file = Poke(file, start, Garbage(end - start, seed));
        return true;
    };
}

void Add(std::vector<TiffDamage>& damages, const std::string& source, const std::string& what,
         std::function<bool(Bytes&)> apply, bool mustFail)
{
    damages.push_back({source + " " + what, source, std::move(apply), mustFail});
}

std::vector<TiffDamage> Damages()
{
    std::vector<TiffDamage> damages;
    const char* everySource[] = {"im_rgb8.tif",     "im_rgba16.tif",       "tc_lzw.tif",
                                 "tc_separate.tif", "tc_tiled.tif",        "im_jpeg.tif",
                                 "im_palette.tif",  "im_cmyk8.tif",        "im_zip16.tif",
                                 "im_bilevel.tif",  "im_grey_alpha16.tif", "im_float.tif"};
    for (const std::string source : everySource) {
        // The directory is written after the pixels: every cut before its
        // end loses tags that every image needs.
        for (size_t cut : {0, 2, 4, 7, 8, 9})
            Add(damages, source, "cut at " + std::to_string(cut),
                CutAt([cut](const Bytes&) { return cut; }), true);
        Add(damages, source, "cut in the pixels",
            CutAt([](const Bytes& f) { return DirectoryOffset(f) / 2; }), true);
        Add(damages, source, "cut after the entry count",
            CutAt([](const Bytes& f) { return DirectoryOffset(f) + 2; }), true);
        Add(damages, source, "cut inside the entries",
            CutAt([](const Bytes& f) { return (DirectoryOffset(f) + DirectoryEnd(f)) / 2; }), true);
        Add(damages, source, "cut one byte short",
            CutAt([](const Bytes& f) { return f.size() - 1; }), false);
        Add(damages, source, "last strip cut short", CutLastStrip, true);
        Add(damages, source, "directory past the end", PokeLong(4, 0xFFFFFFF0u), true);
        Add(damages, source, "directory at the header", PokeLong(4, 0), true);
        Add(damages, source, "garbage pixel data", GarbleFirstStrip(7), false);
    }

    // Hostile tag values, on one file of each way of storing pixels.
    struct Hostile {
        const char* what;
        std::function<bool(Bytes&)> apply;
        bool mustFail;
    };
    const Hostile hostile[] = {
        {"width 0", SetTag(kImageWidth, 0), true},
        {"height 0", SetTag(kImageLength, 0), true},
        {"width 2^32-1", SetTag(kImageWidth, 0xFFFFFFFFu), true},
        {"height 2^31-1", SetTag(kImageLength, 0x7FFFFFFFu), true},
        {"65535 x 65535", SetTags(kImageWidth, 65535, kImageLength, 65535), true},
        {"30000 x 30000", SetTags(kImageWidth, 30000, kImageLength, 30000), true},
        {"height 100000", SetTag(kImageLength, 100000), true},
        {"bits 0", SetTag(kBitsPerSample, 0), true},
        {"bits 1", SetTag(kBitsPerSample, 1), true},
        {"bits 12", SetTag(kBitsPerSample, 12), true},
        {"bits 32", SetTag(kBitsPerSample, 32), true},
        {"bits 65535", SetTag(kBitsPerSample, 65535), true},
        {"samples 0", SetTag(kSamplesPerPixel, 0), true},
        {"samples 2", SetTag(kSamplesPerPixel, 2), true},
        {"samples 5", SetTag(kSamplesPerPixel, 5), true},
        {"samples 65535", SetTag(kSamplesPerPixel, 65535), true},
        {"samples 1 of 3-sample data", SetTag(kSamplesPerPixel, 1), false},
        {"planar 0", SetTag(kPlanarConfig, 0), false},
        {"planar 3", SetTag(kPlanarConfig, 3), false},
        {"photometric palette without colour map", SetTag(kPhotometric, 3), false},
        {"photometric separated", SetTag(kPhotometric, 5), false},
        {"photometric YCbCr", SetTag(kPhotometric, 6), false},
        {"photometric CIE Lab", SetTag(kPhotometric, 8), false},
        {"photometric 65535", SetTag(kPhotometric, 65535), false},
        {"compression LZW", SetTag(kCompression, 5), false},
        {"compression JPEG", SetTag(kCompression, 7), false},
        {"compression Deflate", SetTag(kCompression, 8), false},
        {"compression PackBits", SetTag(kCompression, 32773), false},
        {"compression 65535", SetTag(kCompression, 65535), false},
        {"orientation 0", SetTag(kOrientation, 0), false},
        {"orientation 9", SetTag(kOrientation, 9), false},
        {"strip offsets 0", SetTag(kStripOffsets, 0), false},
        {"strip offsets past the end", SetTag(kStripOffsets, 0xFFFFFFF0u), true},
        {"strip byte counts 0", SetTag(kStripByteCounts, 0), false},
        {"strip byte counts 1", SetTag(kStripByteCounts, 1), false},
        {"strip byte counts 2^32-1", SetTag(kStripByteCounts, 0xFFFFFFFFu), false},
        {"rows per strip 0", SetTag(kRowsPerStrip, 0), false},
        {"rows per strip 1", SetTag(kRowsPerStrip, 1), false},
        {"rows per strip 2^32-1", SetTag(kRowsPerStrip, 0xFFFFFFFFu), false},
        {"directory of 65535 entries",
         [](Bytes& f) {
             StoreLE16(&f[DirectoryOffset(f)], 0xFFFF);
             return true;
         },
         true},
        {"directory of no entries",
         [](Bytes& f) {
             StoreLE16(&f[DirectoryOffset(f)], 0);
             return true;
         },
         true},
    };
    for (const std::string source : {"im_rgb8.tif", "tc_lzw.tif", "tc_separate.tif", "im_jpeg.tif"})
        for (const Hostile& h : hostile)
            Add(damages, source, h.what, h.apply, h.mustFail);

    const Hostile tiles[] = {
        {"tile width 0", SetTag(kTileWidth, 0), false},
        {"tile width 17", SetTag(kTileWidth, 17), false},
        {"tile width 2^32-16", SetTag(kTileWidth, 0xFFFFFFF0u), false},
        {"tile length 0", SetTag(kTileLength, 0), false},
        {"tile length 2^32-16", SetTag(kTileLength, 0xFFFFFFF0u), false},
        {"tile offsets past the end", SetTag(kTileOffsets, 0xFFFFFFF0u), true},
        {"width 30000", SetTag(kImageWidth, 30000), true},
    };
    for (const Hostile& h : tiles)
        Add(damages, "tc_tiled.tif", h.what, h.apply, h.mustFail);
    // Floating-point samples under other sample sizes.
    const Hostile floats[] = {
        {"bits 8", SetTag(kBitsPerSample, 8), true},
        {"bits 16", SetTag(kBitsPerSample, 16), false},
        {"bits 64", SetTag(kBitsPerSample, 64), true},
        {"samples 2", SetTag(kSamplesPerPixel, 2), true},
        // Without a colour map libtiff takes three samples as R, G, B.
        {"photometric palette", SetTag(kPhotometric, 3), false},
    };
    for (const Hostile& h : floats)
        Add(damages, "im_float.tif", h.what, h.apply, h.mustFail);
    Add(damages, "im_palette.tif", "colour map removed", SetTag(kColorMap, 0), false);
    Add(
        damages, "im_palette.tif", "colour map tag renamed",
        [](Bytes& f) {
            std::optional<TiffEntry> map = FindTiffTag(f, kColorMap);
            if (map)
                StoreLE16(&f[map->at], 321);
            return map.has_value();
        },
        false);
    return damages;
}

TImage* CreateTiff()
{
    return new TTIFImage;
}

class DamagedTiff : public testing::TestWithParam<TiffDamage> {};

TEST_P(DamagedTiff, EveryReadEndsCleanly)
{
    const TiffDamage& damage = GetParam();
    const std::string source = ReferenceTiffPath(damage.source);
    ASSERT_FALSE(source.empty()) << "the reference tool could not write " << damage.source;
    Bytes file = ReadBytes(source);
    ASSERT_TRUE(damage.apply(file)) << "the damage does not apply to " << damage.source;
    ReadEveryWay(CreateTiff, Damage{damage.name, file, damage.mustFail}, TempPath("damaged.tif"));
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedTiff, testing::ValuesIn(Damages()),
                         [](const testing::TestParamInfo<TiffDamage>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
