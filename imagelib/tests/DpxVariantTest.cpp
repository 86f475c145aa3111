// DPX files other than 10-bit R, G, B words, as ffmpeg and ImageMagick
// write them (8-, 12- and 16-bit samples, alpha, luma, rows padded to 32
// bits or not, both byte orders) and variants derived from them sample by
// sample (10-bit words of method B, A, B, G, R elements, 12-bit samples
// packed across words, 8-bit rows without padding as OpenImageIO writes
// them): each read as ffmpeg decodes the tool-written file.
#include <algorithm>
#include <cstddef>

#include <gtest/gtest.h>

#include "ByteOrder.h"
#include "PackedFixtures.h"
#include "PackedTestSupport.h"

namespace {

using namespace pixio::test;
using pixio::LoadBE16;
using pixio::LoadBE32;
using pixio::LoadLE16;
using pixio::LoadLE32;
using pixio::StoreBE16;
using pixio::StoreBE32;
using pixio::StoreLE16;
using pixio::StoreLE32;

constexpr const char* kCard = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=37x21 -frames:v 1";
// The card half see-through.
constexpr const char* kClearCard =
    "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=37x21 -frames:v 1 "
    "-vf format=rgba,colorchannelmixer=aa=0.5";
constexpr const char* kRose = "convert rose: -crop 37x21+20+12 +repage";
constexpr const char* kClearRose =
    "convert rose: -crop 37x21+20+12 +repage -alpha set -channel A -fx 'i<12?0.4:1' +channel";

// What the header of a file says about its element 0.
struct Element {
    bool littleEndian;
    uint32_t offset, width, height;
    uint8_t descriptor, bitSize;
    uint16_t packing;
};

Element ElementOf(const Bytes& file)
{
    const bool le = file[0] == 'X';
    auto load32 = [&](size_t at) { return le ? LoadLE32(&file[at]) : LoadBE32(&file[at]); };
    auto load16 = [&](size_t at) { return le ? LoadLE16(&file[at]) : LoadBE16(&file[at]); };
    return {le, load32(4), load32(772), load32(776), file[800], file[803], load16(804)};
}

void SetPacking(Bytes& file, uint16_t packing)
{
    ElementOf(file).littleEndian ? StoreLE16(&file[804], packing) : StoreBE16(&file[804], packing);
}

// The samples of a file's rows of 10-bit words of method A (or of 12-bit
// samples filled to 16 bits), row by row, without the row padding.
std::vector<std::vector<uint32_t>> RowSamples(const Bytes& file)
{
    const Element e = ElementOf(file);
    const unsigned channels = e.descriptor == 50 ? 3 : 4;
    const size_t count = size_t{e.width} * channels;
    const size_t stride = (file.size() - e.offset) / e.height;
    std::vector<std::vector<uint32_t>> rows;
    for (uint32_t y = 0; y < e.height; ++y) {
        const uint8_t* row = &file[e.offset + y * stride];
        std::vector<uint32_t> samples;
        for (size_t i = 0; i < count; ++i) {
            if (e.bitSize == 12) {
                samples.push_back((e.littleEndian ? LoadLE16(row + 2 * i) : LoadBE16(row + 2 * i)) >> 4);
                continue;
            }
            const uint8_t* at = row + i / 3 * 4;
            const uint32_t word = e.littleEndian ? LoadLE32(at) : LoadBE32(at);
            samples.push_back((word >> (22 - 10 * (i % 3))) & 0x3FF);
        }
        rows.push_back(samples);
    }
    return rows;
}

// The file's header followed by rows as given.
Bytes WithRows(const Bytes& file, const std::vector<Bytes>& rows)
{
    Bytes out(file.begin(), file.begin() + ElementOf(file).offset);
    for (const Bytes& row : rows)
        out.insert(out.end(), row.begin(), row.end());
    return out;
}

// 10-bit words of method A (top = 0) or B (top = 2 bits of padding).
Bytes FilledRow(const std::vector<uint32_t>& samples, bool littleEndian, unsigned top)
{
    Bytes row((samples.size() + 2) / 3 * 4, 0);
    for (size_t i = 0; i < samples.size(); ++i) {
        uint8_t* at = &row[i / 3 * 4];
        const uint32_t word = (littleEndian ? LoadLE32(at) : LoadBE32(at)) |
                              samples[i] << (22 - top - 10 * (i % 3));
        littleEndian ? StoreLE32(at, word) : StoreBE32(at, word);
    }
    return row;
}

// 10-bit R, G, B words of method B: the samples at the bottom of the word.
Bytes MethodB(const Bytes& file)
{
    std::vector<Bytes> rows;
    for (const auto& samples : RowSamples(file))
        rows.push_back(FilledRow(samples, ElementOf(file).littleEndian, 2));
    Bytes out = WithRows(file, rows);
    SetPacking(out, 2);
    return out;
}

// An R, G, B, A element stored A, B, G, R.
Bytes Reversed(const Bytes& file)
{
    std::vector<Bytes> rows;
    for (auto samples : RowSamples(file)) {
        for (size_t i = 0; i + 4 <= samples.size(); i += 4)
            std::reverse(samples.begin() + i, samples.begin() + i + 4);
        rows.push_back(FilledRow(samples, ElementOf(file).littleEndian, 0));
    }
    Bytes out = WithRows(file, rows);
    out[800] = 52;
    return out;
}

// 12-bit samples packed one after the other from the lowest bit of each
// 32-bit word, rows starting on a word.
Bytes Packed12(const Bytes& file)
{
    const bool le = ElementOf(file).littleEndian;
    std::vector<Bytes> rows;
    for (const auto& samples : RowSamples(file)) {
        Bytes row((samples.size() * 12 + 31) / 32 * 4, 0);
        for (size_t i = 0; i < samples.size(); ++i)
            for (unsigned b = 0; b < 12; ++b)
                if (samples[i] >> b & 1) {
                    const size_t bit = i * 12 + b;
                    const size_t byte = bit / 32 * 4 + (le ? bit % 32 / 8 : 3 - bit % 32 / 8);
                    row[byte] |= static_cast<uint8_t>(1u << (bit % 8));
                }
        rows.push_back(row);
    }
    Bytes out = WithRows(file, rows);
    SetPacking(out, 0);
    return out;
}

// 8-bit rows without the padding to 32 bits that ffmpeg gives them, as
// OpenImageIO writes them: only the data length tells the two apart.
Bytes Unpadded8(const Bytes& file)
{
    const Element e = ElementOf(file);
    const size_t stride = (file.size() - e.offset) / e.height;
    const size_t used = size_t{e.width} * (e.descriptor == 50 ? 3 : 4);
    std::vector<Bytes> rows;
    for (uint32_t y = 0; y < e.height; ++y) {
        const auto row = file.begin() + static_cast<std::ptrdiff_t>(e.offset + y * stride);
        rows.emplace_back(row, row + static_cast<std::ptrdiff_t>(used));
    }
    Bytes out = WithRows(file, rows);
    const auto size = static_cast<uint32_t>(out.size());
    e.littleEndian ? StoreLE32(&out[16], size) : StoreBE32(&out[16], size);
    return out;
}

FixtureFile Tool(std::string name, const std::string& tool, const std::string& options,
                 TCOLORMODEL model, unsigned depth)
{
    return {std::move(name), tool + " " + options + " '%s'", "", nullptr, model, OR_TOPLEFT,
            depth, model == CM_RGBA || model == CM_ABGR, false};
}

// An 8-bit file's rows cut to their samples: read like its source.
FixtureFile Unpadded(std::string name, const FixtureFile& source)
{
    FixtureFile file = source;
    file.name = std::move(name);
    file.command.clear();
    file.source = source.name;
    file.derive = Unpadded8;
    return file;
}

// Every derived file is read sample by sample, into 16-bit samples.
FixtureFile From(std::string name, const FixtureFile& source, Bytes (*derive)(const Bytes&),
                 TCOLORMODEL model)
{
    FixtureFile file = source;
    file.name = std::move(name);
    file.command.clear();
    file.source = source.name;
    file.derive = derive;
    file.model = model;
    file.bitDepth = 16;
    file.hasAlpha = model != CM_RGB;
    return file;
}

const std::vector<FixtureFile>& Variants()
{
    static const std::vector<FixtureFile> files = [] {
        const FixtureFile ten = Tool("ff_rgb10.dpx", kCard, "-pix_fmt gbrp10le", CM_RGB, 10);
        const FixtureFile twelve = Tool("ff_rgb12.dpx", kCard, "-pix_fmt gbrp12be", CM_RGB, 16);
        const FixtureFile alpha = Tool("im_rgba10.dpx", kClearRose, "-depth 10", CM_RGBA, 16);
        const FixtureFile eight = Tool("ff_rgb8.dpx", kCard, "-pix_fmt rgb24", CM_RGB, 8);
        const FixtureFile eightAlpha = Tool("ff_rgba8.dpx", kClearCard, "-pix_fmt rgba", CM_RGBA, 8);
        return std::vector<FixtureFile>{
            ten,
            twelve,
            alpha,
            eight,
            eightAlpha,
            Tool("ff_rgb16le.dpx", kCard, "-pix_fmt rgb48le", CM_RGB, 16),
            Tool("ff_rgb16be.dpx", kCard, "-pix_fmt rgb48be", CM_RGB, 16),
            Tool("ff_rgba16.dpx", kClearCard, "-pix_fmt rgba64le", CM_RGBA, 16),
            Tool("ff_rgb12le.dpx", kCard, "-pix_fmt gbrp12le", CM_RGB, 16),
            Tool("ff_grey8.dpx", kCard, "-pix_fmt gray", CM_GRAY, 8),
            Tool("ff_grey16.dpx", kCard, "-pix_fmt gray16le", CM_GRAY, 16),
            Tool("im_rgb8.dpx", kRose, "-depth 8", CM_RGB, 8),
            Tool("im_rgb12.dpx", kRose, "-depth 12", CM_RGB, 16),
            Tool("im_rgb16.dpx", kRose, "-depth 16", CM_RGB, 16),
            Tool("im_rgba8.dpx", kClearRose, "-depth 8", CM_RGBA, 8),
            Tool("im_rgba16.dpx", kClearRose, "-depth 16", CM_RGBA, 16),
            Tool("im_grey8.dpx", kRose, "-colorspace Gray -depth 8", CM_GRAY, 8),
            Tool("im_grey10.dpx", kRose, "-colorspace Gray -depth 10", CM_GRAY, 16),
            Tool("im_grey16.dpx", kRose, "-colorspace Gray -depth 16", CM_GRAY, 16),
            From("method_b.dpx", ten, MethodB, CM_RGB),
            From("abgr10.dpx", alpha, Reversed, CM_ABGR),
            From("packed12.dpx", twelve, Packed12, CM_RGB),
            Unpadded("unpadded8.dpx", eight),
            Unpadded("unpadded_rgba8.dpx", eightAlpha),
        };
    }();
    return files;
}

// ffmpeg's decode of the file as 8-bit B, G, R, A (luma as B = G = R).
Bytes ReferenceFrame(const std::string& path, bool luma)
{
    const Bytes wide = Capture("ffmpeg -loglevel error -i '" + path + "' -f rawvideo -pix_fmt " +
                               (luma ? "gray16le" : "rgba64le") + " - 2>/dev/null");
    const unsigned channels = luma ? 1 : 4;
    Bytes frame;
    for (size_t i = 0; i + 2 * channels <= wide.size(); i += 2 * channels) {
        auto at = [&](unsigned c) { return static_cast<uint8_t>(LoadLE16(&wide[i + 2 * c]) >> 8); };
        if (luma)
            frame.insert(frame.end(), {at(0), at(0), at(0), 255});
        else
            frame.insert(frame.end(), {at(2), at(1), at(0), at(3)});
    }
    return frame;
}

class DpxVariant : public testing::TestWithParam<FixtureFile> {
protected:
    void SetUp() override
    {
        const FixtureFile& entry = GetParam();
        path = MakeFixture(Variants(), entry.name);
        ASSERT_FALSE(path.empty()) << "the reference tool could not write " << entry.name;
        expected = ReferenceFrame(ReferenceOf(Variants(), entry.name), entry.model == CM_GRAY);
        ASSERT_FALSE(expected.empty()) << "ffmpeg could not decode " << entry.name;
    }

    std::string path;
    Bytes expected;
};

// The description keeps the samples' depth (12-bit samples as 16-bit ones)
// and the channels as stored; 10-bit R, G, B words stay packed.
TEST_P(DpxVariant, DescriptionKeepsDepthAndChannels)
{
    OpenPacked<TDPXImage> image;
    int nativeOrder = -1;
    ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
    EXPECT_EQ(image.GetBitDepth(), GetParam().bitDepth);
    EXPECT_EQ(image.GetColorModel(), GetParam().model);
    EXPECT_EQ(image.IsPacked(), GetParam().bitDepth == 10 ? 1 : 0);
    EXPECT_EQ(image.GetRefusalReason(), nullptr);
}

// The renderer's frame is ffmpeg's picture, in the image's buffer or the
// caller's, from the file or from a block holding it.
TEST_P(DpxVariant, FrameIsTheReferencePicture)
{
    OpenPacked<TDPXImage> image;
    ExpectFrameEveryWay(image, path, expected, 37, 21, 1);
}

// A thumbnail shows the frame's colours; a pixel gives the decoded samples
// of its channels.
TEST_P(DpxVariant, ThumbnailAndPixelShowThePicture)
{
    if (GetParam().bitDepth == 10)
        GTEST_SKIP() << "packed words: the packed file table covers them";
    OpenPacked<TDPXImage> image;
    unsigned width = 36, height = 21;
    TIMAGEINFO description = {};
    ASSERT_EQ(image.ReadThumb(path.c_str(), width, height, description), 1);
    EXPECT_EQ(description.bitDepth, GetParam().bitDepth);
    EXPECT_EQ(image.GetColorModel(), CM_BGR);
    EXPECT_EQ(image.GetBitDepth(), 8u);
    const Bytes thumb = BufferOf(image);
    ASSERT_EQ(thumb.size(), 36u * 21 * 3);
    const Bytes first(thumb.begin(), thumb.begin() + 3);
    EXPECT_TRUE(FramesNear(first, Bytes(expected.begin(), expected.begin() + 3), 1));

    unsigned values[4] = {};
    int count = 4, depth = 0;
    ASSERT_EQ(image.GetPixelValueFromFile(path.c_str(), 36, 20, count, values, depth), 1);
    EXPECT_EQ(depth, int(GetParam().bitDepth));
    const uint8_t* pixel = &expected[(20 * 37 + 36) * 4];
    const int red = GetParam().model == CM_GRAY ? 0 : GetParam().model == CM_ABGR ? 3 : 0;
    EXPECT_NEAR(int(values[red] >> 24), pixel[2], 1);
}

INSTANTIATE_TEST_SUITE_P(Files, DpxVariant, testing::ValuesIn(Variants()),
                         [](const testing::TestParamInfo<FixtureFile>& info) {
                             return CaseName(info.param.name);
                         });

}  // namespace
