// The JPEG class's other operations: caller buffers, thumbnails, the
// overlay read into another image's buffer (stopping after the rows it
// needs), single pixels, the padded-row colour conversion and the program's
// frame source path through detection and the factory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "FormatDetection.h"
#include "ImageFactory.h"
#include "ImageTestSupport.h"
#include "JpegFixtures.h"
#include "TJPGImage.h"

namespace {

using namespace pixio::test;

const JpegFixture kColour = {"ops_420", "cjpeg -outfile {out} {in}", 37, 23};
const JpegFixture kLarge = {"ops_large", "cjpeg -restart 1 -outfile {out} {in}", 64, 96};
const JpegFixture kProgressiveLarge = {"ops_progressive_large", "cjpeg -progressive -outfile {out} {in}", 64, 96};

TEST(JpegBuffers, CallerBufferOfTheExactSizeIsFilledAndNotOwned)
{
    const std::string path = MakeJpegFixture(kColour);
    const unsigned scanline = 112;  // 37 x 3 rounded up to 4
    std::vector<uint8_t> buffer(size_t{scanline} * 23);
    TJPGImage image;
    int nativeOrder = 0;
    ASSERT_EQ(image.ReadImage(path.c_str(), nativeOrder, buffer.data(), static_cast<unsigned>(buffer.size()), 1,
                              nullptr, nullptr),
              1);
    EXPECT_EQ(image.GetImageBuffer(), buffer.data());
    EXPECT_EQ(image.GetScanlineSize(), scanline);
    unsigned width = 0, height = 0;
    const Bytes expected = DjpegBgr(path, width, height);
    for (unsigned y = 0; y < height; ++y)
        ASSERT_EQ(0, std::memcmp(&buffer[size_t{y} * scanline], &expected[size_t{3} * width * y], 3 * width));

    TJPGImage small;
    EXPECT_EQ(small.ReadImage(path.c_str(), nativeOrder, buffer.data(), static_cast<unsigned>(buffer.size() - 1), 1,
                              nullptr, nullptr),
              0);
    EXPECT_EQ(small.GetImageBuffer(), nullptr);
    TIMAGEINFO description{};
    TRECT rect{};
    EXPECT_EQ(small.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, &description, nullptr), 0);
    EXPECT_EQ(small.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, &rect), 0);
    EXPECT_EQ(small.ReadImage("", nativeOrder, nullptr, 0, 1, nullptr, nullptr), 0);
}

TEST(JpegThumb, CompletesTheSizeAndGivesTheFullDescription)
{
    const std::string path = MakeJpegFixture(kColour);
    TJPGImage image;
    unsigned width = 12, height = 0;
    TIMAGEINFO description{};
    ASSERT_EQ(image.ReadThumb(path.c_str(), width, height, description), 1);
    EXPECT_EQ(height, 23u * 12 / 37);
    EXPECT_EQ(description.width, 37u);
    EXPECT_EQ(description.height, 23u);
    EXPECT_EQ(image.GetWidth(), 12u);
    EXPECT_EQ(image.GetHeight(), height);
}

// The overlay target keeps its size and receives the clipped picture at its
// own padded stride.
TEST(JpegOverlay, DecodesIntoTheTargetClipped)
{
    const std::string path = MakeJpegFixture(kColour);
    unsigned width = 0, height = 0;
    const Bytes expected = DjpegBgr(path, width, height);
    Bytes file = ReadBytes(path);
    for (auto [targetWidth, targetHeight] : {std::pair{20u, 11u}, std::pair{50u, 30u}, std::pair{37u, 23u}}) {
        TIMAGEINFO description = {targetWidth, targetHeight, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
        TImage target(description, 0.0f);
        TJPGImage image;
        ASSERT_EQ(image.ReadOverlay(file.data(), static_cast<int>(file.size()), &target, nullptr, 0), 1);
        TIMAGEINFO after;
        target.GetImageInfo(after);
        EXPECT_EQ(after.width, targetWidth);
        EXPECT_EQ(after.height, targetHeight);
        EXPECT_EQ(after.colorModel, CM_BGR);
        const size_t stride = (3 * targetWidth + 3) & ~3u;
        const auto* rows = static_cast<const uint8_t*>(target.GetImageBuffer());
        for (unsigned y = 0; y < std::min(targetHeight, height); ++y)
            ASSERT_EQ(0, std::memcmp(rows + y * stride, &expected[size_t{3} * width * y],
                                     3 * std::min(targetWidth, width)))
                << targetWidth << " x " << targetHeight << " row " << y;
    }
}

// The overlay of the top rows stops after the MCU rows that cover them and
// the one below (the up-sampler's context): data cut after those still
// decodes, in sequential and in progressive files.
TEST(JpegOverlay, StopsAfterTheRowsItNeeds)
{
    for (const JpegFixture& fixture : {kLarge, kProgressiveLarge}) {
        const std::string path = MakeJpegFixture(fixture);
        unsigned width = 0, height = 0;
        const Bytes expected = DjpegBgr(path, width, height);
        Bytes file = ReadBytes(path);
        TIMAGEINFO description = {64, 16, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGR};
        TImage target(description, 0.0f);
        TJPGImage image;
        // With restart markers every 16 rows, the data of rows 32 to 95 goes.
        const size_t data = FirstScanData(file);
        if (fixture.name == kLarge.name) {
            size_t rst = data, found = 0;
            while (found < 2 && ++rst + 1 < file.size())
                found += file[rst] == 0xFF && file[rst + 1] >= 0xD0 && file[rst + 1] <= 0xD7;
            file = Bytes(file.begin(), file.begin() + rst);
            EXPECT_EQ(image.ReadOverlay(file.data(), static_cast<int>(file.size()), &target, nullptr, 0), 1);
            const auto* rows = static_cast<const uint8_t*>(target.GetImageBuffer());
            for (unsigned y = 0; y < 16; ++y)
                ASSERT_EQ(0, std::memcmp(rows + y * 192, &expected[size_t{192} * y], 192)) << "row " << y;
        } else {
            EXPECT_EQ(image.ReadOverlay(file.data(), static_cast<int>(file.size()), &target, nullptr, 0), 1);
        }
    }
}

TEST(JpegPixel, ValuesOfOnePixelRepeatedInEachByte)
{
    const std::string path = MakeJpegFixture(kColour);
    unsigned width = 0, height = 0;
    const Bytes expected = DjpegBgr(path, width, height);
    TJPGImage image;
    unsigned values[4] = {};
    int count = 4, depth = 0;
    ASSERT_EQ(image.GetPixelValueFromFile(path.c_str(), 36, 22, count, values, depth), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(depth, 8);
    const size_t at = 3 * (size_t{22} * width + 36);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(values[c], expected[at + c] * 0x01010101u);
    count = 4;
    EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), 37, 0, count, values, depth), 0);
    count = 2;
    EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), 0, 0, count, values, depth), 0);
}

// Four-byte pixels of a width that is not a multiple of 4 become padded
// R, G, B rows.
TEST(JpegColorModel, PaddedBgraRowsToRgb)
{
    TIMAGEINFO description = {5, 2, 8, FF_JPEG, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
    TJPGImage image(description, 0.0f);
    auto* pixels = static_cast<uint8_t*>(image.GetImageBuffer());
    for (unsigned i = 0; i < 10; ++i) {
        const uint8_t pixel[4] = {uint8_t(i), uint8_t(100 + i), uint8_t(200 + i), 7};
        std::memcpy(pixels + 4 * i, pixel, 4);
    }
    TIMAGEINFO target = description;
    target.colorModel = CM_RGB;
    ASSERT_EQ(image.ChangeImageInfo(target), 1);
    EXPECT_EQ(image.GetColorModel(), CM_RGB);
    EXPECT_EQ(image.GetScanlineSize(), 16u);
    const auto* rows = static_cast<const uint8_t*>(image.GetImageBuffer());
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 5; ++x) {
            const unsigned i = y * 5 + x;
            const uint8_t* rgb = rows + y * 16 + 3 * x;
            EXPECT_EQ(rgb[0], 200 + i);
            EXPECT_EQ(rgb[1], 100 + i);
            EXPECT_EQ(rgb[2], i);
        }
}

// A JPEG stream in a file without a known extension is found by its first
// bytes and read by the class the factory makes for it.
TEST(JpegDetection, FrameWithoutExtensionReadsThroughTheFactory)
{
    const std::string path = TempPath("frame.0001");
    WriteBytes(path, ReadBytes(MakeJpegFixture(kColour)));
    int yuvFlag = 0;
    const int code = pixio::DetectFormat(path.c_str(), yuvFlag);
    ASSERT_EQ(code, FF_JPEG);
    std::unique_ptr<TImage> image(pixio::CreateImage(code));
    ASSERT_NE(dynamic_cast<TJPGImage*>(image.get()), nullptr);
    Bytes frame;
    ASSERT_TRUE(ReadFrameTopFirst(*image, path, frame));
    EXPECT_EQ(frame.size(), size_t{4} * 37 * 23);
}

// The pixio tool writes JPEG from a Targa file and reads it back.
TEST(JpegTool, ConvertTargaToJpegAndBack)
{
    const std::string tga = TempPath("tool_source.tga");
    ASSERT_TRUE(pixio::test::Run("convert -size 61x37 gradient:'#2060c0-#e0a040' '" + tga + "'"));
    const std::string jpg = TempPath("tool.jpg");
    const std::string tool = std::string(std::getenv("STROBIX_BIN_DIR")) + "/pixio";
    ASSERT_TRUE(pixio::test::Run(tool + " convert '" + tga + "' '" + jpg + "'"));
    const Bytes info = Capture(tool + " info '" + jpg + "'");
    EXPECT_NE(std::string(info.begin(), info.end()).find("TJPGImage, 61 x 37"), std::string::npos);
    // ImageMagick shows the JPEG like its source.
    EXPECT_GE(Psnr(ReferencePixels(jpg, "bgr"), ReferencePixels(tga, "bgr")), 35.0);
    const std::string back = TempPath("tool_back.tga");
    ASSERT_TRUE(pixio::test::Run(tool + " convert '" + jpg + "' '" + back + "'"));
    EXPECT_GE(Psnr(ReferencePixels(back, "bgr"), ReferencePixels(tga, "bgr")), 35.0);
}

}  // namespace
