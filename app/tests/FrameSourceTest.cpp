#include "FrameFiles.h"
#include "FrameSource.h"
#include "TYUVImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

TEST(FrameSource, PicksTheClassByExtensionThenMagic)
{
    const std::string folder = framefiles::Folder("source");
    framefiles::WriteTarga(folder + "shot.0001.TGA", 8, 4, std::vector<uint8_t>(8 * 4 * 3, 7));
    framefiles::WriteTarga(folder + "shot.0001.targa", 8, 4, std::vector<uint8_t>(8 * 4 * 3, 7));
    std::ofstream(folder + "frame.0001", std::ios::binary) << "BM" << std::string(60, '\0');
    std::ofstream(folder + "tiny.0001", std::ios::binary) << "BM!";
    std::ofstream(folder + "clip.yuy2", std::ios::binary) << std::string(16, '\x80');
    std::ofstream(folder + "clip.yuv", std::ios::binary) << std::string(16, '\x80');

    struct Case { std::string path; int format; };
    const Case cases[] = {
        {folder + "shot.0001.TGA", FF_TARGA},
        {folder + "shot.0001.targa", FF_NONE},  // no magic test for Targa
        {folder + "frame.0001", FF_BMP},         // found by its first bytes
        {folder + "tiny.0001", FF_NONE},         // fewer than four bytes
        {folder + "missing.0001", FF_NONE},
        {folder + "clip.yuy2", FF_YUV},
        {folder + "clip.yuv", FF_YUV},
        {"", FF_NONE},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TImage> image = FrameSource::OpenFrame(c.path);
        EXPECT_EQ(image ? image->GetFileFormat() : FF_NONE, c.format) << c.path;
    }
    auto yuy2 = FrameSource::OpenFrame(folder + "clip.yuy2");
    auto uyvy = FrameSource::OpenFrame(folder + "clip.yuv");
    EXPECT_EQ(static_cast<TYUVImage*>(yuy2.get())->GetYUVType(), YUV_YUY2);
    EXPECT_EQ(static_cast<TYUVImage*>(uyvy.get())->GetYUVType(), TYUVImage().GetYUVType());
}

TEST(FrameSource, PreparedFramesAreTopFirstAtTheMovieWidth)
{
    const std::string folder = framefiles::Folder("prepare");
    framefiles::WriteTarga(folder + "f.tga", 8, 4, framefiles::TwoTone(8, 4, 0xFF0000, 0x0000FF));
    auto image = FrameSource::OpenFrame(folder + "f.tga");
    ASSERT_TRUE(image);
    ASSERT_TRUE(FrameSource::PrepareFrame(*image, folder + "f.tga", 16));
    EXPECT_EQ(image->GetWidth(), 16u);
    EXPECT_EQ(image->GetHeight(), 8u);
    EXPECT_EQ(image->GetBufferByteSize(), 16u * 8u * 4u);
    const auto* pixels = static_cast<const uint8_t*>(image->GetImageBuffer());
    EXPECT_EQ(pixels[2], 0xFF);                 // top row red (B, G, R, A)
    EXPECT_EQ(pixels[16 * 4 * 7 + 0], 0xFF);    // bottom row blue
    EXPECT_FALSE(FrameSource::PrepareFrame(*image, folder + "f.tga", 18));  // not a multiple of 4
    EXPECT_FALSE(FrameSource::PrepareFrame(*image, folder + "gone.tga", 16));
}
