/*
 * Tests FrameSource: OpenFrame chooses an image class by file extension, ignoring case, and
 * otherwise by the file's first bytes. PrepareFrame scales a frame to the movie width,
 * IsBottomFirst reports its row order, and CopyTopFirst writes BGRA rows top row first into a
 * buffer.
 */
#include "FrameFiles.h"
#include "FrameSource.h"
#include "TYUVImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

TEST(FrameSource, PicksTheClassByExtensionThenMagic)
{
    const std::string folder = framefiles::Folder("source");
    framefiles::WriteTarga(folder + "shot.0001.TGA", 8, 4, std::vector<uint8_t>(8 * 4 * 3, 7));
    framefiles::WriteTarga(folder + "shot.0001.targa", 8, 4, std::vector<uint8_t>(8 * 4 * 3, 7));
    // "BM" and no extension: found as BMP by its first bytes.
    std::ofstream(folder + "frame.0001", std::ios::binary) << "BM" << std::string(60, '\0');
    std::ofstream(folder + "tiny.0001", std::ios::binary) << "BM!";
    // Both YUV extensions open a TYUVImage; the checks below show ".yuy2" sets YUY2 and ".yuv"
    // keeps the class's default type.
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
        // A null result counts as FF_NONE.
        EXPECT_EQ(image ? image->GetFileFormat() : FF_NONE, c.format) << c.path;
    }
    auto yuy2 = FrameSource::OpenFrame(folder + "clip.yuy2");
    auto uyvy = FrameSource::OpenFrame(folder + "clip.yuv");
    EXPECT_EQ(static_cast<TYUVImage*>(yuy2.get())->GetYUVType(), YUV_YUY2);
    EXPECT_EQ(static_cast<TYUVImage*>(uyvy.get())->GetYUVType(), TYUVImage().GetYUVType());
}

TEST(FrameSource, PreparedFramesAreCopiedTopFirstAtTheMovieWidth)
{
    const std::string folder = framefiles::Folder("prepare");
    framefiles::WriteTarga(folder + "bottom.tga", 8, 4, framefiles::TwoTone(8, 4, 0xFF0000, 0x0000FF));
    // The same stored rows declared top row first: the picture turns over.
    std::string bytes;
    {
        std::ifstream in(folder + "bottom.tga", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Offset 17 of a Targa header is the image descriptor, and bit 0x20 marks a top-left origin,
    // so the copy reads the same rows in the opposite order.
    bytes[17] = static_cast<char>(bytes[17] | 0x20);
    std::ofstream(folder + "top.tga", std::ios::binary) << bytes;

    struct Case { const char* name; bool bottomFirst; uint8_t topRed; uint8_t bottomRed; };
    const Case cases[] = {{"bottom.tga", true, 0xFF, 0x00}, {"top.tga", false, 0x00, 0xFF}};
    // One row of the 16-pixel movie width at 4 bytes per BGRA pixel.
    constexpr size_t kRow = 16 * 4;
    for (const Case& c : cases) {
        auto image = FrameSource::OpenFrame(folder + c.name);
        ASSERT_TRUE(image);
        // An 8x4 frame prepared for width 16 becomes 16x8, keeping its shape.
        ASSERT_TRUE(FrameSource::PrepareFrame(*image, folder + c.name, 16)) << c.name;
        EXPECT_EQ(image->GetWidth(), 16u);
        EXPECT_EQ(image->GetHeight(), 8u);
        EXPECT_EQ(FrameSource::IsBottomFirst(*image), c.bottomFirst) << c.name;
        std::vector<uint8_t> out(kRow * 8 + 64, 0x55);
        // The return value is the bytes copied: 8 rows of 64 is 512, and the buffer's 0x55 bytes
        // past that stay untouched.
        EXPECT_EQ(FrameSource::CopyTopFirst(*image, out.data(), out.size()), kRow * 8) << c.name;
        EXPECT_EQ(out[2], c.topRed) << c.name;               // B, G, R, A
        EXPECT_EQ(out[kRow * 7 + 2], c.bottomRed) << c.name;
        EXPECT_EQ(out[kRow * 8], 0x55) << c.name;            // nothing past the rows
        // A smaller bitmap takes the top rows, cut at its size.
        std::vector<uint8_t> cut(kRow * 3 + 8, 0x55);
        // A 200-byte buffer (3 rows and 8 bytes) is filled exactly; row 2 still lies in the top
        // half of the 8 rows.
        EXPECT_EQ(FrameSource::CopyTopFirst(*image, cut.data(), cut.size()), cut.size()) << c.name;
        EXPECT_EQ(cut[kRow * 2 + 2], c.topRed) << c.name;
    }
    auto image = FrameSource::OpenFrame(folder + "bottom.tga");
    // A width that is not a multiple of 4, or a frame file that is gone, makes PrepareFrame fail.
    EXPECT_FALSE(FrameSource::PrepareFrame(*image, folder + "bottom.tga", 18));  // not a multiple of 4
    EXPECT_FALSE(FrameSource::PrepareFrame(*image, folder + "gone.tga", 16));
}
