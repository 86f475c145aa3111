// Reading JPEG files: files written by cjpeg, ImageMagick and ffmpeg (and
// variants of them) against djpeg's decode, the files that are refused, and
// damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ImageTestSupport.h"
#include "JpegFixtures.h"
#include "RefusalReasons.h"
#include "TJPGImage.h"

namespace {

using namespace pixio::test;

// Common ffmpeg prefix: -y overwrites an existing output and -i reads the PPM source; each fixture
// appends its pixel format and {out}.
const char* const kFfmpeg = "ffmpeg -loglevel error -y -i {in} ";

const std::vector<JpegFixture>& ReferenceFiles()
{
    // Built once and kept. Each name picks both the temporary file and the test name, so names
    // must be unique. Sizes such as 1 x 1, 2 x 2, 5 x 3 and 17 x 9 fill only part of an MCU, while
    // 333 x 217 spans many MCUs and restart intervals.
    static const std::vector<JpegFixture> files = {
        {"cjpeg_444", "cjpeg -sample 1x1 -outfile {out} {in}", 37, 23},
        {"cjpeg_422", "cjpeg -sample 2x1 -outfile {out} {in}", 37, 23},
        {"cjpeg_440", "cjpeg -sample 1x2 -outfile {out} {in}", 37, 23},
        {"cjpeg_420_1x1", "cjpeg -outfile {out} {in}", 1, 1},
        {"cjpeg_420_17x9", "cjpeg -outfile {out} {in}", 17, 9},
        {"cjpeg_420_37x23", "cjpeg -outfile {out} {in}", 37, 23},
        {"cjpeg_420_2x2", "cjpeg -outfile {out} {in}", 2, 2},
        {"cjpeg_420_5x3", "cjpeg -outfile {out} {in}", 5, 3},
        {"cjpeg_420_large", "cjpeg -quality 90 -outfile {out} {in}", 333, 217},
        {"cjpeg_grey", "cjpeg -grayscale -outfile {out} {in}", 37, 23},
        {"cjpeg_grey_declared_2x2", "cjpeg -grayscale -sample 2x2 -outfile {out} {in}", 37, 23},
        {"cjpeg_progressive", "cjpeg -progressive -outfile {out} {in}", 37, 23},
        {"cjpeg_progressive_large", "cjpeg -progressive -outfile {out} {in}", 333, 217},
        {"cjpeg_progressive_restart", "cjpeg -progressive -restart 1B -outfile {out} {in}", 37, 23},
        {"cjpeg_progressive_grey", "cjpeg -progressive -grayscale -outfile {out} {in}", 37, 23},
        // Luma's first and refining scans split into two bands each.
        {"cjpeg_progressive_bands",
         "printf '0,1,2: 0-0, 0, 1;\\n0: 1-9, 0, 2;\\n0: 10-63, 0, 2;\\n1: 1-63, 0, 1;\\n2: 1-63, 0, 1;\\n"
         "0: 1-9, 2, 1;\\n0: 10-63, 2, 1;\\n0,1,2: 0-0, 1, 0;\\n1: 1-63, 1, 0;\\n2: 1-63, 1, 0;\\n"
         "0: 1-9, 1, 0;\\n0: 10-63, 1, 0;\\n' > {out}.scans && cjpeg -scans {out}.scans -outfile {out} {in}",
         61, 47},
        {"cjpeg_optimized", "cjpeg -optimize -outfile {out} {in}", 37, 23},
        {"cjpeg_restart_1", "cjpeg -restart 1B -outfile {out} {in}", 37, 23},
        {"cjpeg_restart_2", "cjpeg -restart 2B -outfile {out} {in}", 37, 23},
        {"cjpeg_restart_rows", "cjpeg -restart 1 -outfile {out} {in}", 333, 217},
        {"cjpeg_rgb_adobe", "cjpeg -rgb -outfile {out} {in}", 37, 23},
        {"cjpeg_no_marker", "cjpeg -outfile {out} {in}", 37, 23, WithoutApp0},
        {"cjpeg_extra_segments", "cjpeg -outfile {out} {in}", 37, 23, WithExtraSegments},
        {"cjpeg_sof1", "cjpeg -outfile {out} {in}", 37, 23, AsSof1},
        {"cjpeg_16bit_tables", "cjpeg -quality 5 -outfile {out} {in}", 37, 23},
        {"magick_420", "convert {in} -quality 85 {out}", 37, 23},
        {"magick_444", "convert {in} -sampling-factor 1x1 -quality 92 {out}", 37, 23},
        {"magick_progressive", "convert {in} -interlace JPEG {out}", 61, 47},
        {"ffmpeg_420", std::string(kFfmpeg) + "-pix_fmt yuvj420p {out}", 37, 23},
        {"ffmpeg_422", std::string(kFfmpeg) + "-pix_fmt yuvj422p {out}", 37, 23},
        {"ffmpeg_444", std::string(kFfmpeg) + "-pix_fmt yuvj444p {out}", 37, 23},
        {"ffmpeg_grey", std::string(kFfmpeg) + "-pix_fmt gray {out}", 37, 23},
    };
    return files;
}

class JpegReference : public testing::TestWithParam<JpegFixture> {
protected:
    // Each parameter's file is made or reused here; a tool failure stops the test with the
    // fixture's name instead of reading an empty path.
    void SetUp() override
    {
        path = MakeJpegFixture(GetParam());
        ASSERT_FALSE(path.empty()) << "the reference tool could not write " << GetParam().name;
    }
    std::string path;
};

// Rows of B, G, R padded to 4 bytes, as the image holds them, without the padding.
Bytes UnpaddedRows(const TImage& image)
{
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    // A row has 3 bytes per pixel and the stride is padded to 4, so width 37 gives 111 bytes kept
    // out of each 112-byte row.
    const size_t row = size_t{3} * image.GetWidth();
    const size_t stride = image.GetScanlineSize();
    Bytes out;
    for (unsigned y = 0; y < image.GetHeight(); ++y)
        out.insert(out.end(), data + y * stride, data + y * stride + row);
    return out;
}

TEST_P(JpegReference, DescriptionMatchesTheFile)
{
    TJPGImage image;
    int nativeOrder = 0;
    // PeekImageInfo reads only the header. Every reference file, grey and Adobe RGB ones included,
    // must be described as 8-bit B, G, R and leave no buffer.
    ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
    EXPECT_EQ(image.GetWidth(), GetParam().width);
    EXPECT_EQ(image.GetHeight(), GetParam().height);
    EXPECT_EQ(image.GetColorModel(), CM_BGR);
    EXPECT_EQ(image.GetBitDepth(), 8u);
    EXPECT_EQ(image.GetIntlMode(), IM_PIXEL);
    EXPECT_EQ(image.GetOrientation(), OR_TOPLEFT);
    EXPECT_EQ(image.GetFileFormat(), FF_JPEG);
    EXPECT_EQ(image.GetImageBuffer(), nullptr);
}

// The pixels are djpeg's: the same transform and up-sampler give the same
// samples.
TEST_P(JpegReference, PixelsAreThoseOfDjpeg)
{
    unsigned width = 0, height = 0;
    const Bytes expected = DjpegBgr(path, width, height);
    ASSERT_FALSE(expected.empty());
    TJPGImage image;
    int nativeOrder = 0;
    // A null buffer with size 0 makes the image allocate its own.
    ASSERT_EQ(image.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
    ASSERT_EQ(image.GetWidth(), width);
    ASSERT_EQ(image.GetHeight(), height);
    const Bytes actual = UnpaddedRows(image);
    ASSERT_EQ(actual.size(), expected.size());
    // Counts every differing byte and keeps the largest difference for the message; any difference
    // at all fails the test.
    size_t differing = 0;
    int largest = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        const int difference = std::abs(actual[i] - expected[i]);
        differing += difference != 0;
        largest = std::max(largest, difference);
    }
    EXPECT_EQ(differing, 0u) << "largest difference " << largest << ", PSNR " << Psnr(actual, expected);
}

// The frame the renderer takes is the picture in B, G, R, A.
TEST_P(JpegReference, FrameIsTheDecodedPictureWithOpaqueAlpha)
{
    unsigned width = 0, height = 0;
    const Bytes expected = DjpegBgr(path, width, height);
    TJPGImage image;
    Bytes frame;
    // ReadFrameTopFirst gives B, G, R, A: the first three bytes of each pixel must match djpeg and
    // the fourth must be 255.
    ASSERT_TRUE(ReadFrameTopFirst(image, path, frame));
    EXPECT_EQ(image.GetColorModel(), CM_BGRA);
    ASSERT_EQ(frame.size(), size_t{4} * width * height);
    for (size_t i = 0; i < size_t{width} * height; ++i) {
        ASSERT_EQ(0, std::memcmp(&frame[4 * i], &expected[3 * i], 3)) << "pixel " << i;
        ASSERT_EQ(frame[4 * i + 3], 255) << "pixel " << i;
    }
}

// Test names are the fixture names, so those names must be valid gtest names.
INSTANTIATE_TEST_SUITE_P(Files, JpegReference, testing::ValuesIn(ReferenceFiles()),
                         [](const testing::TestParamInfo<JpegFixture>& info) { return info.param.name; });

// Four-component files read as B, G, R, A: each of R, G, B is its stored
// (inverted) ink scaled by the stored K, which stays in the fourth byte.
// ImageMagick's decode gives the inks.
TEST(JpegCmyk, InksScaledByBlackAgainstImageMagick)
{
    // magick_cmyk runs the same command as magick_ycck and then sets the Adobe transform byte to
    // 0; the third file also subsamples chroma 2 x 2.
    const JpegFixture files[] = {
        {"magick_ycck", "convert {in} -colorspace CMYK -quality 90 {out}", 37, 23},
        {"magick_cmyk", "convert {in} -colorspace CMYK -quality 90 {out}", 37, 23, WithAdobeTransform0},
        {"magick_ycck_420", "convert {in} -colorspace CMYK -sampling-factor 2x2 -quality 90 {out}", 37, 23},
    };
    for (const JpegFixture& file : files) {
        const std::string path = MakeJpegFixture(file);
        ASSERT_FALSE(path.empty()) << file.name;
        // ImageMagick writes the raw inks as C, M, Y, K, four bytes per pixel.
        const Bytes inks = Capture("convert '" + path + "' -depth 8 cmyk:-");
        ASSERT_EQ(inks.size(), size_t{4} * file.width * file.height) << file.name;
        Bytes expected;
        for (size_t i = 0; i < inks.size(); i += 4) {
            // For a K ink of 55, k is 200; a cyan ink of 0 gives R = (255 * 200 + 1) >> 8 = 199.
            // The order {2, 1, 0} pushes yellow, magenta, cyan as B, G, R.
            const unsigned k = 255 - inks[i + 3];
            for (size_t c : {2, 1, 0})
                expected.push_back(static_cast<uint8_t>(((255 - inks[i + c]) * k + 1) >> 8));
            expected.push_back(static_cast<uint8_t>(k));
        }
        TJPGImage image;
        int nativeOrder = 0;
        // The description from the header says R, G, B, A, while the read below leaves B, G, R, A.
        ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1) << file.name;
        EXPECT_EQ(image.GetColorModel(), CM_RGBA) << file.name;
        ASSERT_EQ(image.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1) << file.name;
        EXPECT_EQ(image.GetColorModel(), CM_BGRA) << file.name;
        const auto* pixels = static_cast<const uint8_t*>(image.GetImageBuffer());
        const Bytes actual(pixels, pixels + expected.size());
        int largest = 0;
        for (size_t i = 0; i < actual.size(); ++i)
            largest = std::max(largest, std::abs(actual[i] - expected[i]));
        EXPECT_LE(largest, 8) << file.name;
        EXPECT_GE(Psnr(actual, expected), 40.0) << file.name;
    }
}

// Stored white (255 in every channel) scales to 254 by the 8-bit product;
// a stored K of 0 is black whatever the other inks. The files are this
// library's YCCK files of flat R, G, B, A pictures, which it reads back as
// those samples.
TEST(JpegCmyk, WhiteAndBlackEnds)
{
    struct Flat {
        uint8_t rgba[4];
        uint8_t bgra[4];
    };
    // White gives (255 * 255 + 1) >> 8 = 254 for each colour, with 255 kept in the fourth byte. In
    // the second case the fourth byte is 0, so every colour byte comes back 0.
    const Flat cases[] = {{{255, 255, 255, 255}, {254, 254, 254, 255}}, {{200, 100, 50, 0}, {0, 0, 0, 0}}};
    for (const Flat& flat : cases) {
        TIMAGEINFO description = {16, 16, 8, FF_JPEG, IM_PIXEL, OR_TOPLEFT, CM_RGBA};
        TJPGImage source(description, 0.0f);
        auto* pixels = static_cast<uint8_t*>(source.GetImageBuffer());
        // Fills each 4-byte pixel with the flat colour; rows of 16 pixels are 64 bytes, so there
        // is no padding to skip.
        for (size_t i = 0; i < source.GetBufferByteSize(); i += 4)
            std::memcpy(pixels + i, flat.rgba, 4);
        // Both cases use one path; the second write replaces the first file before it is read.
        const std::string path = TempPath("flat_cmyk.jpg");
        ASSERT_EQ(source.WriteImage(path.c_str(), 0), 1);
        TJPGImage image;
        Bytes frame;
        ASSERT_TRUE(ReadFrameTopFirst(image, path, frame));
        for (size_t i = 0; i < frame.size(); i += 4)
            for (size_t c = 0; c < 4; ++c)
                ASSERT_EQ(frame[i + c], flat.bgra[c]) << "byte " << i + c;
    }
}

// Coding processes this decoder lacks are refused at the header.
TEST(JpegRefused, ArithmeticLosslessAndTwelveBitFiles)
{
    // The last two files are baseline cjpeg output with only the frame marker or the precision
    // byte changed, so only that header field makes them unsupported.
    const JpegFixture files[] = {
        {"refused_arithmetic", "cjpeg -arithmetic -outfile {out} {in}", 16, 16},
        {"refused_arithmetic_progressive", "cjpeg -arithmetic -progressive -outfile {out} {in}", 16, 16},
        {"refused_lossless", "cjpeg -outfile {out} {in}", 16, 16, AsSof3},
        {"refused_12bit", "cjpeg -outfile {out} {in}", 16, 16, AsPrecision12},
    };
    for (const JpegFixture& file : files) {
        const std::string path = MakeJpegFixture(file);
        ASSERT_FALSE(path.empty()) << file.name;
        TJPGImage image;
        int nativeOrder = 0;
        // The header check, the full read, the empty buffer and the refusal reason must all agree
        // for each file.
        EXPECT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 0) << file.name;
        EXPECT_EQ(image.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 0) << file.name;
        EXPECT_EQ(image.GetImageBuffer(), nullptr) << file.name;
        EXPECT_STREQ(image.GetRefusalReason(), pixio::reasons::kJpegProcess) << file.name;
    }
}

}  // namespace
