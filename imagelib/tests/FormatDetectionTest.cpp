// Which class reads a frame: extension, then first four bytes; the factory.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FormatDetection.h"
#include "ImageFactory.h"
#include "ImageTestSupport.h"
#include "TTGAImage.h"

namespace {

using namespace pixio::test;

// The last extension of each path decides, compared without case: TGA, TARG and JPE match, while
// targa, tar, bwx and yuy22 do not, so an extension must equal a listed one exactly. The last dot
// counts even inside a directory name, as /seq.tga/frame0001 shows.
TEST(FormatDetection, ByExtension)
{
    struct Case {
        const char* path;
        int code;
        int yuvFlag;
    };
    const Case cases[] = {
        {"shot.0001.TGA", FF_TARGA, 0},  {"shot.0001.targa", FF_NONE, 0}, {"a.targ", FF_TARGA, 0},
        {"a.TARG", FF_TARGA, 0},        {"a.tar", FF_NONE, 0},           {"a.vda", FF_TARGA, 0},
        {"a.vst", FF_TARGA, 0},         {"a.win", FF_TARGA, 0},          {"x.bw", FF_SGI, 0},
        {"x.bwx", FF_NONE, 0},          {"x.rgba", FF_SGI, 0},           {"x.sgi", FF_SGI, 0},
        {"x.cin", FF_CINEON, 0},        {"x.dpx", FF_DPX, 0},            {"x.bmp", FF_BMP, 0},
        {"x.dib", FF_BMP, 0},           {"x.tiff", FF_TIFF, 0},          {"x.g3n", FF_TIFF, 0},
        {"x.g3f", FF_TIFF, 0},          {"x.jpeg", FF_JPEG, 0},          {"x.JPE", FF_JPEG, 0},
        {"clip.yuv", FF_YUV, 0},        {"clip.pal", FF_YUV, 0},         {"clip.yuy2", FF_YUV, 1},
        {"CLIP.YUY2", FF_YUV, 1},       {"clip.yuy", FF_NONE, 0},        {"clip.yuy22", FF_NONE, 0},
        {"x.jp2", FF_JPEG2000, 0},      {"x.jpc", FF_JPEG2000, 0},       {"x.J2C", FF_JPEG2000, 0},
        {"x.j2k", FF_JPEG2000, 0},      {"x.raw", FF_RAW, 0},            {"frame", FF_NONE, 0},
        {"frame.", FF_NONE, 0},         {"/seq.tga/frame0001", FF_TARGA, 0}, {"x.ab", FF_NONE, 0},
    };
    for (const Case& c : cases) {
        // Starting the flag at 7 proves that the call writes it in every case: to 1 only for yuy2,
        // and to 0 otherwise, unrecognised names included.
        int flag = 7;
        EXPECT_EQ(pixio::DetectFormatByExtension(c.path, flag), c.code) << c.path;
        EXPECT_EQ(flag, c.yuvFlag) << c.path;
    }
}

// The same formats appear in both byte orders, BM swapped to MB among them. A Targa-like header
// gives FF_NONE, and a Cineon magic with its last byte changed is refused, so all four bytes are
// compared.
TEST(FormatDetection, ByMagic)
{
    struct Case {
        uint8_t bytes[4];
        int code;
    };
    const Case cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0}, FF_JPEG}, {{0xDA, 0x01, 0, 0}, FF_SGI},
        {{0x01, 0xDA, 0, 0}, FF_SGI},        {{'B', 'M', 0, 0}, FF_BMP},
        {{0xD7, 0x5F, 0x2A, 0x80}, FF_CINEON}, {{0x80, 0x2A, 0x5F, 0xD7}, FF_CINEON},
        {{'X', 'P', 'D', 'S'}, FF_DPX},      {{'S', 'D', 'P', 'X'}, FF_DPX},
        {{'M', 'M', 0, 42}, FF_TIFF},        {{'I', 'I', 42, 0}, FF_TIFF},
        {{'M', 'B', 0, 0}, FF_BMP},          {{0, 0, 2, 0}, FF_NONE},
        {{0xD7, 0x5F, 0x2A, 0x81}, FF_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixio::DetectFormatByMagic(c.bytes), c.code)
            << std::hex << int(c.bytes[0]) << " " << int(c.bytes[1]);
}

// An unknown extension such as .0001 falls back to the first four bytes; a three-byte file cannot
// supply them and gives FF_NONE.
TEST(FormatDetection, ExtensionFirstThenFirstBytes)
{
    int flag = 0;
    WriteBytes(TempPath("frame.0001"), {0xFF, 0xD8, 0xFF, 0xE0, 0});
    EXPECT_EQ(pixio::DetectFormat(TempPath("frame.0001").c_str(), flag), FF_JPEG);
    WriteBytes(TempPath("tiny.0001"), {0xFF, 0xD8, 0xFF});
    EXPECT_EQ(pixio::DetectFormat(TempPath("tiny.0001").c_str(), flag), FF_NONE);
    // The extension wins over the contents; Targa has no magic.
    WriteBytes(TempPath("looks.tga"), {'B', 'M', 0, 0});
    EXPECT_EQ(pixio::DetectFormat(TempPath("looks.tga").c_str(), flag), FF_TARGA);
    TargaHeader h{.imageType = 2, .width = 1, .height = 1};
    // A valid Targa file named .targa goes undetected: that extension is not listed, and Targa has
    // no magic to fall back on.
    WriteBytes(TempPath("shot.0001.targa"), MakeTarga(h, {1, 2, 3}));
    EXPECT_EQ(pixio::DetectFormat(TempPath("shot.0001.targa").c_str(), flag), FF_NONE);
    // Missing files, empty paths and null paths all give FF_NONE rather than an error.
    EXPECT_EQ(pixio::DetectFormat(TempPath("missing.0001").c_str(), flag), FF_NONE);
    EXPECT_EQ(pixio::DetectFormat("", flag), FF_NONE);
    EXPECT_EQ(pixio::DetectFormat(nullptr, flag), FF_NONE);
}

TEST(ImageFactory, MakesTheClassOfACode)
{
    std::unique_ptr<TImage> targa(pixio::CreateImage(FF_TARGA));
    ASSERT_NE(dynamic_cast<TTGAImage*>(targa.get()), nullptr);
    EXPECT_EQ(targa->GetFileFormat(), FF_TARGA);
    // Codes outside the known range make no object.
    for (int code : {0, 11, -1, 1000})
        EXPECT_EQ(pixio::CreateImage(code), nullptr) << code;
    // A code from 1 to 10 may have no class, but any object that is made must report the code it
    // was made for.
    for (int code = 1; code <= 10; ++code) {
        std::unique_ptr<TImage> image(pixio::CreateImage(code));
        if (image) {
            EXPECT_EQ(image->GetFileFormat(), code) << "the class of code " << code;
        }
    }
}

}  // namespace
