// Thumbnails of any width from the formats whose thumbnail is the whole
// picture resized: one picture of two-pixel blocks, written by the
// reference tools, sampled to half its width by every such reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FormatDetection.h"
#include "ImageFactory.h"
#include "ImageTestSupport.h"

namespace {

using namespace pixio::test;

constexpr unsigned kWidth = 36, kHeight = 10;

// The colour of block (bx, by): every block of 2 x 2 pixels one colour, so
// that a thumbnail of half the size takes each block once, whatever the
// rounding of its positions.
Bytes BlockColour(unsigned bx, unsigned by)
{
    return {static_cast<uint8_t>(12 * bx + 5), static_cast<uint8_t>(7 * bx + 40 * by),
            static_cast<uint8_t>(250 - 9 * bx)};
}

// The picture as a binary PPM file (R, G, B).
std::string WritePicture()
{
    const std::string header =
        "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    Bytes ppm(header.begin(), header.end());
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x) {
            const Bytes rgb = BlockColour(x / 2, y / 2);
            ppm.insert(ppm.end(), rgb.begin(), rgb.end());
        }
    const std::string path = TempPath("blocks.ppm");
    WriteBytes(path, ppm);
    return path;
}

TEST(ThumbnailWidth, WidthsNotAMultipleOfFourSampleThePicture)
{
    const std::string picture = WritePicture();
    const struct {
        const char* name;
        std::string command;  // %s the file
    } files[] = {
        {"tiled.tif", "convert '" + picture + "' '%s.src.tif' && tiffcp -t '%s.src.tif' '%s'"},
        {"float.tif", "convert '" + picture +
                          "' -define quantum:format=floating-point -depth 32 -compress Zip '%s'"},
        {"rgb16.dpx", "convert '" + picture + "' -depth 16 '%s'"},
        // Marked as log already, so that no change of encoding is made, and
        // at 16 bits, which ImageMagick stores exactly.
        {"rgb16.cin", "convert '" + picture + "' -set colorspace Log -depth 16 '%s'"},
        {"lossless.jp2", "opj_compress -n 2 -i '" + picture + "' -o '%s' >/dev/null"},
        {"rle.sgi", "convert '" + picture + "' -compress RLE sgi:'%s'"},
        // ffmpeg's run-length Targa, its rows in the order it declares.
        {"rle.tga", "ffmpeg -loglevel error -y -i '" + picture + "' -pix_fmt bgr24 '%s'"},
    };
    for (const auto& file : files) {
        const std::string path = TempPath(file.name);
        std::string command = file.command;
        for (size_t at = command.find("%s"); at != std::string::npos; at = command.find("%s", at))
            command.replace(at, 2, path);
        ASSERT_TRUE(pixio::test::Run(command)) << file.name;
        int yuvFlag = 0;
        std::unique_ptr<TImage> image(pixio::CreateImage(pixio::DetectFormat(path.c_str(), yuvFlag)));
        ASSERT_NE(image, nullptr) << file.name;
        unsigned width = kWidth / 2, height = 0;
        TIMAGEINFO description = {};
        ASSERT_EQ(image->ReadThumb(path.c_str(), width, height, description), 1) << file.name;
        EXPECT_EQ(height, kHeight / 2) << file.name;
        EXPECT_EQ(description.width, kWidth) << file.name;
        ASSERT_EQ(image->GetWidth(), width) << file.name;
        ASSERT_EQ(image->GetColorModel(), CM_BGR) << file.name;
        // Bottom-first pictures give their thumbnails bottom row first.
        const TORIENTATION orientation = image->GetOrientation();
        const bool bottomFirst = orientation == OR_BOTTOMLEFT || orientation == OR_BOTTOMRIGHT;
        const auto* rows = static_cast<const uint8_t*>(image->GetImageBuffer());
        const unsigned stride = image->GetScanlineSize();
        for (unsigned i = 0; i < height; ++i)
            for (unsigned j = 0; j < width; ++j) {
                const Bytes rgb = BlockColour(j, bottomFirst ? height - 1 - i : i);
                const uint8_t* bgr = rows + i * stride + 3 * j;
                ASSERT_TRUE(bgr[0] == rgb[2] && bgr[1] == rgb[1] && bgr[2] == rgb[0])
                    << file.name << " at " << j << "," << i << ": " << int(bgr[2]) << ","
                    << int(bgr[1]) << "," << int(bgr[0]);
            }
    }
}

}  // namespace
