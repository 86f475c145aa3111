// Cineon files other than 10-bit words, as ImageMagick writes them (8-bit
// rows padded to 32 bits, 12-bit samples at the top of 16-bit units, 16-bit
// samples) and variants no tool writes, derived from them (8-bit rows
// without padding, 12-bit samples at the bottom of their units, channels
// stored B, G, R): each read as ImageMagick decodes the written file, its
// code values as stored (no log-to-linear change). The sample sizes the
// tool writes that stay unread are refused with the reason.

#include <utility>

#include <gtest/gtest.h>

#include "ByteOrder.h"
#include "PackedFixtures.h"
#include "PackedTestSupport.h"
#include "RefusalReasons.h"

namespace {

using namespace pixio::test;
using pixio::LoadBE16;
using pixio::StoreBE16;

// An odd width, so that 8-bit rows (111 bytes) need padding.
constexpr const char* kRose = "convert rose: -crop 37x21+20+12 +repage";
constexpr unsigned kWidth = 37, kHeight = 21;
constexpr size_t kDataOffset = 2048;

unsigned BitsOf(const Bytes& file)
{
    return file[198];
}

// 12-bit samples at the bottom of their 16-bit units (packing 4).
Bytes BottomFilled(const Bytes& file)
{
    Bytes out = file;
    for (size_t at = kDataOffset; at + 2 <= out.size(); at += 2)
        StoreBE16(&out[at], static_cast<uint16_t>(LoadBE16(&out[at]) >> 4));
    out[681] = 4;
    return out;
}

// The same picture with its channels stored blue, green, red.
Bytes Bgr(const Bytes& file)
{
    Bytes out = file;
    const size_t sampleBytes = BitsOf(file) == 8 ? 1 : 2;
    const size_t stride = (file.size() - kDataOffset) / kHeight;
    for (size_t y = 0; y < kHeight; ++y)
        for (size_t x = 0; x < kWidth; ++x) {
            uint8_t* pixel = &out[kDataOffset + y * stride + x * 3 * sampleBytes];
            for (size_t b = 0; b < sampleBytes; ++b)
                std::swap(pixel[b], pixel[2 * sampleBytes + b]);
        }
    for (uint8_t channel = 0; channel < 3; ++channel)
        out[197 + 28 * channel] = static_cast<uint8_t>(3 - channel);
    return out;
}

// 8-bit rows without their padding byte.
Bytes Unpadded(const Bytes& file)
{
    const size_t stride = (file.size() - kDataOffset) / kHeight;
    Bytes out(file.begin(), file.begin() + kDataOffset);
    for (size_t y = 0; y < kHeight; ++y) {
        const auto row = file.begin() + kDataOffset + y * stride;
        out.insert(out.end(), row, row + kWidth * 3);
    }
    return out;
}

FixtureFile Tool(std::string name, const std::string& options, unsigned depth)
{
    return {std::move(name),
            std::string(kRose) + " " + options + " '%s'",
            "",
            nullptr,
            CM_RGB,
            OR_TOPLEFT,
            depth,
            false,
            false};
}

FixtureFile From(std::string name, const FixtureFile& source, Bytes (*derive)(const Bytes&),
                 TCOLORMODEL model)
{
    FixtureFile file = source;
    file.name = std::move(name);
    file.command.clear();
    file.source = source.name;
    file.derive = derive;
    file.model = model;
    return file;
}

const std::vector<FixtureFile>& Variants()
{
    static const std::vector<FixtureFile> files = [] {
        const FixtureFile eight = Tool("im_rgb8.cin", "-depth 8", 8);
        const FixtureFile twelve = Tool("im_rgb12.cin", "-depth 12", 16);
        return std::vector<FixtureFile>{
            eight,
            twelve,
            Tool("im_rgb16.cin", "-depth 16", 16),
            From("unpadded8.cin", eight, Unpadded, CM_RGB),
            From("bgr8.cin", eight, Bgr, CM_BGR),
            From("bottom12.cin", twelve, BottomFilled, CM_RGB),
            From("bgr12.cin", twelve, Bgr, CM_BGR),
        };
    }();
    return files;
}

// ImageMagick's decode of the file: 16-bit R, G, B samples in stored row
// order, the code values as stored.
std::vector<uint16_t> ReferenceRgb16(const std::string& path)
{
    const Bytes wide = Capture("convert '" + path +
                               "' -set colorspace sRGB -depth 16 -endian LSB rgb:- 2>/dev/null");
    std::vector<uint16_t> samples(wide.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = pixio::LoadLE16(&wide[2 * i]);
    return samples;
}

// The same as the renderer's 8-bit B, G, R, A pixels.
Bytes FrameOf16(const std::vector<uint16_t>& rgb)
{
    Bytes frame;
    for (size_t i = 0; i + 3 <= rgb.size(); i += 3)
        frame.insert(frame.end(), {uint8_t(rgb[i + 2] >> 8), uint8_t(rgb[i + 1] >> 8),
                                   uint8_t(rgb[i] >> 8), 255});
    return frame;
}

class CineonVariant : public testing::TestWithParam<FixtureFile> {
protected:
    void SetUp() override
    {
        const FixtureFile& entry = GetParam();
        path = MakeFixture(Variants(), entry.name);
        ASSERT_FALSE(path.empty()) << "the reference tool could not write " << entry.name;
        reference = ReferenceRgb16(ReferenceOf(Variants(), entry.name));
        ASSERT_EQ(reference.size(), size_t{kWidth} * kHeight * 3)
            << "ImageMagick could not decode " << entry.name;
        expected = FrameOf16(reference);
    }

    std::string path;
    std::vector<uint16_t> reference;
    Bytes expected;
};

// The description keeps the samples' depth (12-bit samples as 16-bit ones)
// and the channels as designated; nothing is held as packed words.
TEST_P(CineonVariant, DescriptionKeepsDepthAndChannels)
{
    OpenPacked<TCINImage> image;
    int nativeOrder = -1;
    ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
    EXPECT_EQ(nativeOrder, 0);
    EXPECT_EQ(image.GetWidth(), kWidth);
    EXPECT_EQ(image.GetBitDepth(), GetParam().bitDepth);
    EXPECT_EQ(image.GetColorModel(), GetParam().model);
    EXPECT_EQ(image.IsPacked(), 0);
    EXPECT_EQ(image.GetPackMode(), -1);
    EXPECT_EQ(image.GetRefusalReason(), nullptr);
}

// Every sample keeps the precision the file stores: the samples read,
// brought back to the file's sample size, are ImageMagick's.
TEST_P(CineonVariant, SamplesKeepTheirPrecision)
{
    const unsigned bits = BitsOf(ReadBytes(path));
    OpenPacked<TCINImage> image;
    int nativeOrder = -1;
    ASSERT_EQ(image.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
    const Bytes held = BufferOf(image);
    const bool reversed = GetParam().model == CM_BGR;
    const unsigned top = (1u << bits) - 1;
    for (size_t i = 0; i < reference.size(); ++i) {
        const size_t at = reversed ? i - i % 3 + 2 - i % 3 : i;
        const unsigned ours = bits == 8 ? held[at] : pixio::LoadLE16(&held[2 * at]) >> (16 - bits);
        const unsigned theirs = (reference[i] * top + 32767) / 65535;
        ASSERT_EQ(ours, theirs) << GetParam().name << " sample " << i;
    }
}

// The renderer's frame is ImageMagick's picture, in the image's buffer or
// the caller's, from the file or from a block holding it.
TEST_P(CineonVariant, FrameIsTheReferencePicture)
{
    OpenPacked<TCINImage> image;
    ExpectFrameEveryWay(image, path, expected, kWidth, kHeight, 0);
}

// A full-size thumbnail is the frame without alpha; a pixel gives the
// decoded samples in stored channel order.
TEST_P(CineonVariant, ThumbnailAndPixelShowThePicture)
{
    OpenPacked<TCINImage> image;
    unsigned width = kWidth, height = kHeight;
    TIMAGEINFO description = {};
    ASSERT_EQ(image.ReadThumb(path.c_str(), width, height, description), 1);
    EXPECT_EQ(description.bitDepth, GetParam().bitDepth);
    EXPECT_EQ(image.GetColorModel(), CM_BGR);
    Bytes bgr;
    for (size_t i = 0; i < expected.size(); i += 4)
        bgr.insert(bgr.end(), expected.begin() + i, expected.begin() + i + 3);
    EXPECT_TRUE(SamePixels(BufferOf(image), bgr, 3));

    unsigned values[3] = {};
    int count = 3, depth = 0;
    ASSERT_EQ(image.GetPixelValueFromFile(path.c_str(), 36, 20, count, values, depth), 1);
    EXPECT_EQ(depth, int(GetParam().bitDepth));
    const uint8_t* pixel = &expected[(20 * kWidth + 36) * 4];
    const int red = GetParam().model == CM_BGR ? 2 : 0;
    EXPECT_EQ(values[red] >> 24, pixel[2]);
}

INSTANTIATE_TEST_SUITE_P(Files, CineonVariant, testing::ValuesIn(Variants()),
                         [](const testing::TestParamInfo<FixtureFile>& info) {
                             return CaseName(info.param.name);
                         });

// The sample sizes ImageMagick writes that no read here lays out are
// refused with the reason, never read as a wrong picture.
TEST(CineonRefusal, ToolSampleSizesStillUnreadAreRefused)
{
    for (const char* depth : {"1", "4"}) {
        const std::string path = TempPath(std::string("im_rgb") + depth + ".cin");
        ASSERT_TRUE(pixio::test::Run(std::string(kRose) + " -depth " + depth + " '" + path + "'"));
        OpenPacked<TCINImage> image;
        int nativeOrder = -1;
        EXPECT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 0) << depth;
        EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, nullptr, 0), 0)
            << depth;
        EXPECT_STREQ(image.GetRefusalReason(), pixio::reasons::kCineonChannels) << depth;
        EXPECT_EQ(image.GetImageBuffer(), nullptr);
    }
}

} // namespace
