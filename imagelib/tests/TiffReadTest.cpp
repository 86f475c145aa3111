// Reading TIFF files: files written by ImageMagick and tiffcp compared with
// ImageMagick's own decode, at the file's depth and as the renderer's frame;
// orientation tags; the files every read refuses.
#include <gtest/gtest.h>

#include <tuple>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "RefusalReasons.h"
#include "TTIFImage.h"
#include "TiffEditing.h"
#include "TiffFixtures.h"

namespace pixio::test {
void PrintTo(const ReferenceTiff& file, std::ostream* out)
{
    *out << file.name;
}
}  // namespace pixio::test

namespace {

using namespace pixio::test;

std::string CaseName(const std::string& text)
{
    std::string name = text;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The image's samples pixel-interleaved, in buffer row order.
std::vector<unsigned> Interleaved(const TImage& image)
{
    const unsigned channels = image.GetChannelNumber();
    const size_t pixels = size_t{image.GetWidth()} * image.GetHeight();
    std::vector<unsigned> out(pixels * channels);
    for (size_t i = 0; i < pixels; ++i) {
        for (unsigned c = 0; c < channels; ++c) {
            const size_t at = image.GetIntlMode() == IM_PLANAR ? c * pixels + i : i * channels + c;
            out[i * channels + c] = image.GetBitDepth() == 8
                                        ? static_cast<const uint8_t*>(image.GetImageBuffer())[at]
                                        : static_cast<const uint16_t*>(image.GetImageBuffer())[at];
        }
    }
    return out;
}

// ImageMagick's 16-bit samples at a depth: 8-bit samples are their high
// bytes, as pixio narrows them.
std::vector<unsigned> AtDepth(const std::vector<uint16_t>& samples, unsigned depth)
{
    std::vector<unsigned> out(samples.begin(), samples.end());
    if (depth == 8)
        for (unsigned& sample : out)
            sample >>= 8;
    return out;
}

// Compares the first `compared` of every `channels` samples with the
// reference, whose pixels have referenceChannels samples.
testing::AssertionResult SamplesNear(const std::vector<unsigned>& ours, unsigned channels,
                                     const std::vector<unsigned>& reference,
                                     unsigned referenceChannels, unsigned compared,
                                     unsigned tolerance)
{
    const size_t pixels = ours.size() / channels;
    if (reference.size() / referenceChannels != pixels)
        return testing::AssertionFailure()
               << "ImageMagick decodes " << reference.size() / referenceChannels
               << " pixels, pixio " << pixels;
    for (size_t i = 0; i < pixels; ++i) {
        for (unsigned c = 0; c < compared; ++c) {
            const unsigned mine = ours[i * channels + c];
            const unsigned theirs = reference[i * referenceChannels + c];
            const unsigned difference = mine > theirs ? mine - theirs : theirs - mine;
            if (difference > tolerance)
                return testing::AssertionFailure()
                       << "pixel " << i << " channel " << c << ": pixio " << mine
                       << ", ImageMagick " << theirs;
        }
    }
    return testing::AssertionSuccess();
}

const char* MapOf(TCOLORMODEL model)
{
    switch (model) {
    case CM_GRAY:
        return "gray";
    case CM_RGB:
        return "rgb";
    default:
        return "rgba";
    }
}

class ReferenceFile : public testing::TestWithParam<ReferenceTiff> {
protected:
    void SetUp() override
    {
        path = MakeReferenceTiff(GetParam());
        ASSERT_FALSE(path.empty()) << "the reference tool could not write " << GetParam().name;
    }
    std::string path;
};

TEST_P(ReferenceFile, DescriptionMatchesTheTags)
{
    const ReferenceTiff& file = GetParam();
    TTIFImage image;
    int nativeOrder = 7;
    ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
    EXPECT_EQ(image.GetWidth(), file.columns ? 46u : 70u);
    EXPECT_EQ(image.GetHeight(), file.columns ? 70u : 46u);
    EXPECT_EQ(image.GetBitDepth(), file.bitDepth);
    EXPECT_EQ(image.GetFileFormat(), FF_TIFF);
    EXPECT_EQ(image.GetColorModel(), file.model);
    EXPECT_EQ(image.GetIntlMode(), file.mode);
    EXPECT_EQ(image.GetOrientation(), file.orientation);
    EXPECT_EQ(nativeOrder, file.nativeOrder);
    EXPECT_EQ(image.GetImageBuffer(), nullptr);
}

// The samples read, at the file's own depth and in stored row order, are
// those ImageMagick decodes; files read through libtiff's raster arrive as
// 8-bit R, G, B, A, bottom row first. Pictures stored as columns arrive
// with those columns as rows, the stored picture transposed.
TEST_P(ReferenceFile, SamplesMatchImageMagick)
{
    const ReferenceTiff& file = GetParam();
    TTIFImage image;
    int nativeOrder = 0;
    ASSERT_EQ(image.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
    EXPECT_EQ(image.GetWidth(), file.columns ? 46u : 70u);
    if (file.raster) {
        EXPECT_EQ(image.GetBitDepth(), 8u);
        EXPECT_EQ(image.GetColorModel(), CM_RGBA);
        EXPECT_EQ(image.GetIntlMode(), IM_PIXEL);
        EXPECT_EQ(image.GetOrientation(), file.columns ? file.orientation : OR_BOTTOMLEFT);
    } else {
        EXPECT_EQ(image.GetBitDepth(), file.bitDepth);
        EXPECT_EQ(image.GetColorModel(), file.model);
        EXPECT_EQ(image.GetIntlMode(), file.mode);
        EXPECT_EQ(image.GetOrientation(), file.orientation);
    }
    // ImageMagick shows separated files as R, G, B; pixio keeps K beside them.
    const std::string map = file.separated ? "rgb" : MapOf(image.GetColorModel());
    const char* turn = file.columns ? "-transpose" : file.raster ? "-flip" : "";
    const auto reference = ReferenceSamples16(path, map, turn);
    const unsigned channels = image.GetChannelNumber();
    const unsigned compared = file.separated ? 3 : channels;
    const unsigned scale = image.GetBitDepth() == 16 ? 257 : 1;
    EXPECT_TRUE(SamplesNear(Interleaved(image), channels, AtDepth(reference, image.GetBitDepth()),
                            compared, compared, file.tolerance * scale));
}

// The frame the renderer gets is the picture ImageMagick shows, rows turned
// upright; the renderer does not mirror pixels within a row, so right-to-
// left files are compared with ImageMagick's decode mirrored back.
TEST_P(ReferenceFile, FrameMatchesImageMagick)
{
    const ReferenceTiff& file = GetParam();
    TTIFImage image;
    Bytes frame;
    ASSERT_TRUE(ReadFrameTopFirst(image, path, frame));
    EXPECT_EQ(image.GetBitDepth(), 8u);
    EXPECT_EQ(image.GetColorModel(), CM_BGRA);
    EXPECT_EQ(image.GetIntlMode(), IM_PIXEL);
    const bool mirrored = file.orientation == OR_TOPRIGHT || file.orientation == OR_BOTTOMRIGHT;
    const auto reference =
        ReferenceSamples16(path, "bgra", mirrored ? "-auto-orient -flop" : "-auto-orient");
    EXPECT_TRUE(SamplesNear(std::vector<unsigned>(frame.begin(), frame.end()), 4,
                            AtDepth(reference, 8), 4, file.separated ? 3 : 4, file.tolerance));
}

INSTANTIATE_TEST_SUITE_P(Tools, ReferenceFile, testing::ValuesIn(ReferenceTiffs()),
                         [](const testing::TestParamInfo<ReferenceTiff>& info) {
                             return CaseName(info.param.name);
                         });

// Orientation tags 1 to 4 map onto the four orientations; pictures stored
// as columns (5 to 8) are described upright, with the orientation their
// turned rows have, and show as ImageMagick shows them.
TEST(TiffOrientation, TagValuesMapOntoFourOrientations)
{
    const std::string source = ReferenceTiffPath("im_rgb8.tif");
    ASSERT_FALSE(source.empty());
    const TORIENTATION expected[] = {OR_TOPLEFT,     OR_TOPLEFT,    OR_TOPRIGHT,
                                     OR_BOTTOMRIGHT, OR_BOTTOMLEFT, OR_TOPLEFT,
                                     OR_TOPRIGHT,    OR_BOTTOMRIGHT, OR_BOTTOMLEFT};
    for (int tag = 1; tag <= 8; ++tag) {
        const std::string path = TempPath("orientation" + std::to_string(tag) + ".tif");
        WriteBytes(path, ReadBytes(source));
        ASSERT_TRUE(pixio::test::Run("tiffset -s 274 " + std::to_string(tag) + " '" + path + "'"));
        TTIFImage image;
        int nativeOrder = 0;
        ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1) << tag;
        EXPECT_EQ(image.GetOrientation(), expected[tag]) << "Orientation " << tag;
        EXPECT_EQ(image.GetWidth(), tag >= 5 ? 46u : 70u) << "Orientation " << tag;
        Bytes frame;
        ASSERT_TRUE(ReadFrameTopFirst(image, path, frame)) << tag;
        const bool mirrored = expected[tag] == OR_TOPRIGHT || expected[tag] == OR_BOTTOMRIGHT;
        const auto reference =
            ReferenceSamples16(path, "bgra", mirrored ? "-auto-orient -flop" : "-auto-orient");
        EXPECT_TRUE(SamplesNear(std::vector<unsigned>(frame.begin(), frame.end()), 4,
                                AtDepth(reference, 8), 4, 4, 0))
            << "Orientation " << tag;
    }
}

// A grey file whose samples say 0 is white reads as the picture ImageMagick
// shows, not as its negative.
TEST(TiffPhotometric, MinIsWhiteGreyIsInverted)
{
    const std::string source = ReferenceTiffPath("im_grey8.tif");
    ASSERT_FALSE(source.empty());
    const std::string path = TempPath("min_is_white.tif");
    WriteBytes(path, ReadBytes(source));
    ASSERT_TRUE(pixio::test::Run("tiffset -s 262 0 '" + path + "'"));
    TTIFImage image;
    int nativeOrder = 0;
    ASSERT_EQ(image.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
    const auto* samples = static_cast<const uint8_t*>(image.GetImageBuffer());
    const Bytes original = ReferencePixels(source, "gray");
    ASSERT_EQ(original.size(), image.GetBufferByteSize());
    for (size_t i = 0; i < original.size(); ++i)
        ASSERT_EQ(samples[i], 255 - original[i]) << "sample " << i;
    Bytes frame;
    TTIFImage display;
    ASSERT_TRUE(ReadFrameTopFirst(display, path, frame));
    EXPECT_TRUE(FrameMatchesReference(frame, path, false));
}

// Files with CIE L*a*b* samples are read through libtiff's raster, whose
// colour conversion is its own: close to ImageMagick's on average.
TEST(TiffPhotometric, LabFileReadsThroughTheRaster)
{
    const std::string path = TempPath("lab.tif");
    ASSERT_TRUE(pixio::test::Run("convert rose: -colorspace Lab '" + path + "'"));
    TTIFImage image;
    Bytes frame;
    ASSERT_TRUE(ReadFrameTopFirst(image, path, frame));
    const Bytes reference = ReferencePixels(path, "bgra");
    ASSERT_EQ(reference.size(), frame.size());
    double difference = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        difference += std::abs(int(frame[i]) - int(reference[i]));
    EXPECT_LT(difference / frame.size(), 4.0);
}

// Grey and alpha in separate planes read as the same picture stored
// contiguously (ImageMagick's own decode of separate grey and alpha planes
// shows alpha where green stands).
TEST(TiffGreyAlpha, SeparatePlanesReadAsContiguousPixels)
{
    const std::string contiguous = ReferenceTiffPath("im_grey_alpha.tif");
    ASSERT_FALSE(contiguous.empty());
    const std::string separate = TempPath("grey_alpha_separate.tif");
    ASSERT_TRUE(
        pixio::test::Run("tiffcp -p separate -c lzw '" + contiguous + "' '" + separate + "'"));
    TTIFImage planes;
    int order = 0;
    ASSERT_EQ(planes.ReadImage(separate.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
    EXPECT_EQ(planes.GetColorModel(), CM_RGBA);
    EXPECT_EQ(planes.GetIntlMode(), IM_PLANAR);
    Bytes expected, frame;
    TTIFImage reference, image;
    ASSERT_TRUE(ReadFrameTopFirst(reference, contiguous, expected));
    ASSERT_TRUE(ReadFrameTopFirst(image, separate, frame));
    EXPECT_EQ(frame, expected);
}

// Floating-point samples are clamped to 0...1 and scaled to 16 bits,
// rounded: half and single precision, with values beyond the range,
// infinities, not-a-number and the smallest half.
TEST(TiffFloatSamples, ClampedToUnitRangeAndScaledTo16Bits)
{
    struct Sample {
        uint16_t half;
        float single;
        uint16_t expected;
    };
    const Sample samples[] = {
        {0xb800, -0.5f, 0},         {0x0000, 0.0f, 0},        {0x0001, 6e-8f, 0},
        {0x3400, 0.25f, 16384},     {0x3800, 0.5f, 32768},    {0x3c00, 1.0f, 65535},
        {0x3e00, 1.5f, 65535},      {0x7c00, INFINITY, 65535}, {0xfc00, -INFINITY, 0},
        {0x7e00, NAN, 0},           {0x3555, 0.333251953125f, 21840},
    };
    const unsigned count = std::size(samples);
    Bytes halves, singles;
    for (const Sample& sample : samples) {
        halves.insert(halves.end(), {uint8_t(sample.half), uint8_t(sample.half >> 8)});
        uint8_t bytes[4];
        std::memcpy(bytes, &sample.single, 4);
        singles.insert(singles.end(), bytes, bytes + 4);
    }
    const std::string size = " -w " + std::to_string(count) + " -l 1 -p minisblack ";
    for (const std::string name : {"single.tif", "half.tif"}) {
        const bool half = name == "half.tif";
        const std::string path = TempPath(name);
        WriteBytes(path + ".raw", half ? halves : singles);
        ASSERT_TRUE(pixio::test::Run("raw2tiff -d " + std::string(half ? "short" : "float") + size +
                                     "'" + path + ".raw' '" + path + "'"));
        // raw2tiff writes no half samples: 16-bit words marked as floating-point.
        if (half) {
            Bytes file = ReadBytes(path);
            ASSERT_TRUE(SetTiffTag(file, 339, 3));
            WriteBytes(path, file);
        }
        TTIFImage image;
        int order = 0;
        ASSERT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1) << name;
        ASSERT_EQ(image.GetBitDepth(), 16u) << name;
        ASSERT_EQ(image.GetColorModel(), CM_GRAY) << name;
        const auto* held = static_cast<const uint16_t*>(image.GetImageBuffer());
        TTIFImage probe;
        for (unsigned i = 0; i < count; ++i) {
            EXPECT_EQ(held[i], samples[i].expected) << name << " sample " << i;
            int valueCount = 1, depth = 0;
            unsigned value = 0;
            ASSERT_EQ(
                probe.GetPixelValueFromFile(path.c_str(), int(i), 0, valueCount, &value, depth), 1);
            EXPECT_EQ(value, samples[i].expected * 0x00010001u) << name << " pixel " << i;
            EXPECT_EQ(depth, 16);
        }
    }
}

// Samples no conversion here handles are refused by every read: 32-bit
// integers, signed integers, 64-bit floating point, colour narrower than a
// byte, floating-point ink, and tiles of widened samples.
TEST(TiffRefusals, EveryReadRefusesUnsupportedFiles)
{
    constexpr const char* kFloat = "-define quantum:format=floating-point -compress Zip";
    using namespace pixio::reasons;
    const std::tuple<std::string, std::string, const char*> cases[] = {
        {"rgb32", "convert rose: -depth 32 '%s'", kTiffSamples},
        {"signed16", "convert rose: -define quantum:format=signed -depth 16 '%s'", kTiffSamples},
        {"double", std::string("convert rose: ") + kFloat + " -depth 64 '%s'", kTiffSamples},
        {"rgb4", "convert rose: -depth 4 '%s'", kTiffSamples},
        {"float_cmyk", std::string("convert rose: -colorspace CMYK ") + kFloat + " -depth 32 '%s'",
         kTiffSamples},
        {"float_tiled",
         std::string("convert rose: ") + kFloat +
             " -depth 32 '%s.src.tif' && tiffcp -t '%s.src.tif' '%s'",
         kTiledWideSamples},
        {"grey_alpha_tiled",
         "convert rose: -type GrayscaleAlpha '%s.src.tif' && tiffcp -t '%s.src.tif' '%s'",
         kTiledWideSamples},
    };
    for (const auto& [name, command, reason] : cases) {
        const std::string path = TempPath(name + ".tif");
        std::string run = command;
        for (size_t at = run.find("%s"); at != std::string::npos; at = run.find("%s", at))
            run.replace(at, 2, path);
        ASSERT_TRUE(pixio::test::Run(run)) << name;
        TTIFImage image;
        int order = 0, count = 4, depth = 0;
        unsigned values[4];
        unsigned width = 4, height = 0;
        TIMAGEINFO description = {};
        EXPECT_EQ(image.PeekImageInfo(path.c_str(), order), 0) << name;
        EXPECT_STREQ(image.GetRefusalReason(), reason) << name;
        EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0) << name;
        EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 0)
            << name;
        EXPECT_EQ(image.ReadThumb(path.c_str(), width, height, description), 0) << name;
        EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), 0, 0, count, values, depth), 0) << name;
        EXPECT_EQ(image.GetImageBuffer(), nullptr) << name;
    }
}

TEST(TiffRefusals, DescriptionRectangleMemoryAndPaths)
{
    const std::string path = ReferenceTiffPath("im_rgb8.tif");
    ASSERT_FALSE(path.empty());
    TTIFImage image;
    int order = 0;
    TIMAGEINFO description = {};
    TRECT rect;
    EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, &description, nullptr), 0);
    EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, &rect), 0);
    EXPECT_EQ(image.ReadImage("", order, nullptr, 0, 1, nullptr, nullptr), 0);
    EXPECT_EQ(image.ReadImage(nullptr, order, nullptr, 0, 1, nullptr, nullptr), 0);
    EXPECT_EQ(image.PeekImageInfo(TempPath("missing.tif").c_str(), order), 0);
    // A path of 1024 characters or more is refused, even when it names the
    // file through a long run of "./".
    std::string longPath;
    while (longPath.size() + path.size() < TTIFImage::kPathLimit)
        longPath += "./";
    longPath = path.substr(0, path.rfind('/') + 1) + longPath + path.substr(path.rfind('/') + 1);
    EXPECT_GE(longPath.size(), TTIFImage::kPathLimit);
    EXPECT_EQ(image.PeekImageInfo(longPath.c_str(), order), 0);
    Bytes block = ReadBytes(path);
    EXPECT_EQ(image.ReadMemFileImage(block.data(), static_cast<unsigned>(block.size()), order, 1),
              0);
    EXPECT_EQ(image.ReadImageToRectBuffer(path.c_str(), order, description, 70, 1, 0, 24, nullptr),
              0);
}

}  // namespace
