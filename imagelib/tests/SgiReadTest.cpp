// Reading SGI files: files written by ImageMagick and ffmpeg (8 and 16 bits,
// one, three and four channels, verbatim and run-length-encoded) and their
// little-endian variants, compared with ImageMagick's own decode; every read
// path agreeing with the whole read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ByteOrder.h"
#include "FormatFixtures.h"
#include "ImageTestSupport.h"
#include "TSGIImage.h"

namespace {

using namespace pixio::test;

Bytes BufferOf(const TImage& image)
{
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    return data ? Bytes(data, data + image.GetBufferByteSize()) : Bytes();
}

// Sample (x, y) of plane c of a planar image at depth 8 or 16.
unsigned Sample(const TImage& image, unsigned c, unsigned x, unsigned y)
{
    const size_t at = (size_t{c} * image.GetHeight() + y) * image.GetWidth() + x;
    if (image.GetBitDepth() == 8)
        return static_cast<const uint8_t*>(image.GetImageBuffer())[at];
    return static_cast<const uint16_t*>(image.GetImageBuffer())[at];
}

class SgiFile : public testing::TestWithParam<FixtureFile> {
protected:
    void SetUp() override
    {
        path = MakeFixture(SgiFixtures(), GetParam().name);
        ASSERT_FALSE(path.empty()) << "the reference tool could not write " << GetParam().name;
        reference = ReferenceOf(SgiFixtures(), GetParam().name);
        const Bytes file = ReadBytes(path);
        ASSERT_GE(file.size(), 512u);
        littleEndian = file[0] == 0xDA;
        ASSERT_EQ(file[littleEndian ? 3 : 2] != 0, GetParam().runLength)
            << "the fixture is not of the intended storage";
    }

    std::string path, reference;
    bool littleEndian = false;
};

TEST_P(SgiFile, DescriptionMatchesTheFile)
{
    const Bytes file = ReadBytes(reference);
    TSGIImage image;
    int nativeOrder = -1;
    ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
    EXPECT_EQ(nativeOrder, littleEndian ? 1 : 0);
    EXPECT_EQ(image.GetWidth(), pixio::LoadBE16(&file[6]));
    EXPECT_EQ(image.GetHeight(), pixio::LoadBE16(&file[8]));
    EXPECT_EQ(image.GetBitDepth(), GetParam().bitDepth);
    EXPECT_EQ(image.GetColorModel(), GetParam().model);
    EXPECT_EQ(image.GetIntlMode(), IM_PLANAR);
    EXPECT_EQ(image.GetOrientation(), OR_BOTTOMLEFT);
    EXPECT_EQ(image.GetImageBuffer(), nullptr);
}

// The frame the renderer gets is the picture ImageMagick decodes; 16-bit
// samples may differ by one where ImageMagick rounds and the frame keeps the
// high byte.
TEST_P(SgiFile, FrameMatchesImageMagick)
{
    TSGIImage image;
    Bytes pixels;
    ASSERT_TRUE(ReadFrameTopFirst(image, path, pixels));
    EXPECT_EQ(image.GetColorModel(), CM_BGRA);
    const int tolerance = GetParam().bitDepth == 16 ? 1 : 0;
    EXPECT_TRUE(FrameMatchesReference(pixels, reference, GetParam().hasAlpha, tolerance));
}

// Verbatim files read from memory (copied or in place) hold the file's
// samples as a read without toNative does; run-length files are refused
// there. Single pixels from the file agree with the whole read.
TEST_P(SgiFile, EveryReadAgreesWithTheWholeRead)
{
    int nativeOrder = 0;
    TSGIImage asStored;
    ASSERT_EQ(asStored.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 0, nullptr, nullptr), 1);
    Bytes block = ReadBytes(path);
    for (int inPlace : {0, 1}) {
        TSGIImage memory;
        const int read = memory.ReadMemFileImage(block.data(), static_cast<unsigned>(block.size()),
                                                 nativeOrder, inPlace);
        if (GetParam().runLength) {
            EXPECT_EQ(read, 0);
            continue;
        }
        ASSERT_EQ(read, 1);
        EXPECT_EQ(memory == asStored, 1) << "inPlace " << inPlace;
    }

    TSGIImage whole;
    ASSERT_EQ(whole.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
    const unsigned channels = whole.GetChannelNumber();
    const unsigned scale = whole.GetBitDepth() == 8 ? 0x01010101u : 0x00010001u;
    TSGIImage probe;
    for (auto [x, y] : {std::pair{0u, 0u}, std::pair{5u, 3u}, std::pair{36u, 20u}}) {
        unsigned values[5] = {};
        int count = 5, depth = 0;
        ASSERT_EQ(probe.GetPixelValueFromFile(path.c_str(), x, y, count, values, depth), 1);
        ASSERT_EQ(count, static_cast<int>(channels));
        EXPECT_EQ(depth, static_cast<int>(whole.GetBitDepth()));
        for (unsigned c = 0; c < channels; ++c)
            EXPECT_EQ(values[c], Sample(whole, c, x, y) * scale) << x << "," << y << " channel " << c;
    }
}

// A thumbnail at full size is the image as 8-bit B, G, R (A) pixels; the
// run-length files' thumbnails, resized whole images, as B, G, R.
TEST_P(SgiFile, FullSizeThumbnailIsTheImageInterleaved)
{
    TSGIImage whole;
    int nativeOrder = 0;
    ASSERT_EQ(whole.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
    TSGIImage thumb;
    unsigned width = whole.GetWidth(), height = 0;
    TIMAGEINFO description = {};
    ASSERT_EQ(thumb.ReadThumb(path.c_str(), width, height, description), 1);
    EXPECT_EQ(height, whole.GetHeight());
    EXPECT_EQ(description.bitDepth, whole.GetBitDepth());
    EXPECT_EQ(thumb.GetBitDepth(), 8u);
    EXPECT_EQ(thumb.GetIntlMode(), IM_PIXEL);
    const bool alpha = whole.GetChannelNumber() == 4 && !GetParam().runLength;
    ASSERT_EQ(thumb.GetColorModel(), alpha ? CM_BGRA : CM_BGR);
    const unsigned out = alpha ? 4 : 3;
    const unsigned shift = whole.GetBitDepth() == 16 ? 8 : 0;
    const auto plane = [&](unsigned channel) { return whole.GetChannelNumber() == 1 ? 0 : channel; };
    const Bytes pixels = BufferOf(thumb);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const uint8_t* p = &pixels[(y * width + x) * out];
            ASSERT_EQ(p[0], Sample(whole, plane(2), x, y) >> shift) << x << "," << y;
            ASSERT_EQ(p[1], Sample(whole, plane(1), x, y) >> shift) << x << "," << y;
            ASSERT_EQ(p[2], Sample(whole, plane(0), x, y) >> shift) << x << "," << y;
            if (alpha) {
                ASSERT_EQ(p[3], Sample(whole, 3, x, y) >> shift) << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Files, SgiFile, testing::ValuesIn(SgiFixtures()),
                         [](const testing::TestParamInfo<FixtureFile>& info) {
                             return CaseName(info.param.name);
                         });

}  // namespace
