// Raw and YUV frames: sizes inferred from the file's length, frames written
// by ffmpeg compared with ffmpeg's own decode, the YUV pair conversions, the
// writers, and damaged lengths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>

#include "DamagedFiles.h"
#include "FormatFixtures.h"
#include "ImageTestSupport.h"
#include "TRAWImage.h"
#include "TYUVImage.h"

namespace {

using namespace pixio::test;

// Copies the image's whole buffer into a Bytes value so reads can be compared with ==; an image
// with no buffer gives an empty Bytes instead of reading through a null pointer.
Bytes BufferOf(const TImage& image)
{
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    return data ? Bytes(data, data + image.GetBufferByteSize()) : Bytes();
}

TEST(FrameSizes, RawFramesByDivisibility)
{
    struct Case {
        uint64_t bytes;
        unsigned width, height;
    };
    // 1228800 is 4 x 640 x 480. 8294400 is 4 x 1920 x 1080 but must come out as 1440 x 1440.
    // Lengths that are not a multiple of four (1228801), too large (4 x 4096 x 4097) or too small
    // (4 x 7) give 0 x 0.
    const Case cases[] = {
        {1228800, 640, 480},         {8294400, 1440, 1440},      {1228801, 0, 0},
        {4u * 720 * 576, 720, 576},  {4u * 512 * 512, 512, 512}, {4u * 4096 * 4096, 4096, 4096},
        {4u * 4096 * 4097, 0, 0},    {4u * 7, 0, 0},
    };
    for (const Case& c : cases) {
        // Both start at 9, so an expected 0 shows that the function writes zeros and does not
        // leave the inputs as they were.
        unsigned width = 9, height = 9;
        TRAWImage::RAWImageSize(c.bytes, width, height);
        EXPECT_EQ(width, c.width) << c.bytes;
        EXPECT_EQ(height, c.height) << c.bytes;
    }
}

TEST(FrameSizes, YuvFramesByTable)
{
    struct Case {
        uint64_t bytes;
        unsigned width, height;
    };
    // Exact two-byte-per-pixel lengths give their size, for example 829440 = 720 x 576 x 2. A
    // length one byte short drops to a smaller table size (829439 gives 768 x 486, 4147199 gives
    // 1600 x 1200). Lengths below 614400 give 0 x 0, and any length past 4096 x 2160 stays at that
    // size.
    const Case cases[] = {
        {829440, 720, 576},     {829439, 768, 486},   {600000, 0, 0},         {614400, 640, 480},
        {614399, 0, 0},         {4147200, 1920, 1080}, {4147199, 1600, 1200}, {17694720, 4096, 2160},
        {99999999, 4096, 2160},
    };
    for (const Case& c : cases) {
        unsigned width = 9, height = 9;
        TYUVImage::YUVImageSize(c.bytes, width, height);
        EXPECT_EQ(width, c.width) << c.bytes;
        EXPECT_EQ(height, c.height) << c.bytes;
    }
}

// One ffmpeg-generated frame per entry. readWidth and readHeight are what the reader must infer
// from the length, which differs from the written size for hd.raw. tolerance is 0 for BGRA, which
// passes through unchanged, and 4 for YUV, whose conversion may differ slightly from ffmpeg's.
struct FrameFile {
    std::string name;
    std::string pixelFormat;  // as ffmpeg names it
    unsigned width, height;   // as ffmpeg writes it
    unsigned readWidth, readHeight;
    int tolerance;  // against ffmpeg's own decode

    friend void PrintTo(const FrameFile& file, std::ostream* out) { *out << file.name; }
};

// PAL.YuY2 repeats pal.yuy2 under a mixed-case name, and vga.pal holds UYVY pairs under an
// unrelated extension; both must still match ffmpeg's decode.
const FrameFile kFrames[] = {
    {"vga.raw", "bgra", 640, 480, 640, 480, 0},
    {"pal.raw", "bgra", 720, 576, 720, 576, 0},
    {"hd.raw", "bgra", 1920, 1080, 1440, 1440, 0},
    {"pal.yuv", "uyvy422", 720, 576, 720, 576, 4},
    {"pal.yuy2", "yuyv422", 720, 576, 720, 576, 4},
    {"PAL.YuY2", "yuyv422", 720, 576, 720, 576, 4},
    {"hd.yuv", "uyvy422", 1920, 1080, 1920, 1080, 4},
    {"vga.pal", "uyvy422", 640, 480, 640, 480, 4},
};

// Every raw entry is written as bgra, so the pixel format alone picks the reader class.
bool IsRaw(const FrameFile& file)
{
    return file.pixelFormat == "bgra";
}

TImage* NewImage(const FrameFile& file)
{
    if (IsRaw(file))
        return new TRAWImage;
    return new TYUVImage;
}

// SetUp writes a one-frame test pattern for the parameter to a temporary file and creates the
// matching reader. Reference decodes the same file back through ffmpeg at the written size.
class Frame : public testing::TestWithParam<FrameFile> {
protected:
    void SetUp() override
    {
        const FrameFile& f = GetParam();
        path = TempPath(f.name);
        size = std::to_string(f.width) + "x" + std::to_string(f.height);
        // The path is single-quoted for the shell. If ffmpeg is missing or fails, this fatal
        // assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(pixio::test::Run("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=" + size +
                        " -frames:v 1 -f rawvideo -pix_fmt " + f.pixelFormat + " '" + path + "'"));
        image.reset(NewImage(f));
    }

    // ffmpeg's decode of the frame as B, G, R, A rows.
    Bytes Reference() const
    {
        // This uses the written size, not the read size. For hd.raw ffmpeg decodes 1920 x 1080
        // while the reader sees 1440 x 1440, and both are 8294400 bytes.
        return Capture("ffmpeg -loglevel error -f rawvideo -pix_fmt " + GetParam().pixelFormat +
                       " -s " + size + " -i '" + path + "' -f rawvideo -pix_fmt bgra -");
    }

    std::string path, size;
    std::unique_ptr<TImage> image;
};

TEST_P(Frame, SizeComesFromTheLength)
{
    int order = 0;
    // The peek must succeed and report order 1 for these headerless frames.
    ASSERT_EQ(image->PeekImageInfo(path.c_str(), order), 1);
    EXPECT_EQ(order, 1);
    TIMAGEINFO d;
    image->GetImageInfo(d);
    // YUV files are also described as 8-bit, pixel-interleaved, top-left BGRA, because that is the
    // layout the reader produces.
    EXPECT_EQ(d, (TIMAGEINFO{GetParam().readWidth, GetParam().readHeight, 8,
                             IsRaw(GetParam()) ? FF_RAW : FF_YUV, IM_PIXEL, OR_TOPLEFT, CM_BGRA}));
}

TEST_P(Frame, FrameMatchesFfmpeg)
{
    int order = 0;
    ASSERT_EQ(image->ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 1);
    const Bytes pixels = BufferOf(*image);
    const Bytes reference = Reference();
    ASSERT_EQ(pixels.size(), reference.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_LE(std::abs(pixels[i] - reference[i]), GetParam().tolerance) << "byte " << i;
}

// The block in memory reads as the file; single pixels agree with the
// whole read.
TEST_P(Frame, EveryReadAgreesWithTheWholeRead)
{
    int order = 0;
    ASSERT_EQ(image->ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
    const Bytes whole = BufferOf(*image);
    Bytes block = ReadBytes(path);
    // Both the copying (0) and in-place (1) memory reads must give exactly the buffer the file
    // read produced.
    for (int inPlace : {0, 1}) {
        std::unique_ptr<TImage> memory(NewImage(GetParam()));
        // A memory read has no file name, so the pair order the file read chose is handed over
        // first.
        if (!IsRaw(GetParam()))
            static_cast<TYUVImage&>(*memory).SetYUVType(static_cast<TYUVImage&>(*image).GetYUVType());
        ASSERT_EQ(memory->ReadMemFileImage(block.data(), static_cast<unsigned>(block.size()), order,
                                           inPlace),
                  1);
        EXPECT_EQ(BufferOf(*memory), whole) << "inPlace " << inPlace;
    }
    const unsigned width = image->GetWidth();
    // The single-pixel read reports four channels for raw frames and three for YUV frames.
    const int channels = IsRaw(GetParam()) ? 4 : 3;
    std::unique_ptr<TImage> probe(NewImage(GetParam()));
    // Points are the origin, its neighbour (the second pixel of the first YUV pair) and the last
    // column of row 479.
    for (auto [x, y] : {std::pair{0u, 0u}, std::pair{1u, 0u}, std::pair{width - 1, 479u}}) {
        unsigned values[4] = {};
        int count = 4, depth = 0;
        ASSERT_EQ(probe->GetPixelValueFromFile(path.c_str(), x, y, count, values, depth), 1);
        ASSERT_EQ(count, channels);
        for (int c = 0; c < channels; ++c)
            EXPECT_EQ(values[c], whole[(y * width + x) * 4 + c] * 0x01010101u) << x << "," << y;
    }
}

TEST_P(Frame, ThumbnailIsTheResizedFrame)
{
    int order = 0;
    ASSERT_EQ(image->ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
    const Bytes whole = BufferOf(*image);
    const unsigned width = image->GetWidth();
    std::unique_ptr<TImage> thumb(NewImage(GetParam()));
    // Only the width is asked for; a height of 0 leaves it to the reader.
    unsigned thumbWidth = width / 4, thumbHeight = 0;
    TIMAGEINFO description = {};
    ASSERT_EQ(thumb->ReadThumb(path.c_str(), thumbWidth, thumbHeight, description), 1);
    // The height comes out as a quarter as well, while the description still reports the full-size
    // width.
    EXPECT_EQ(thumbHeight, image->GetHeight() / 4);
    EXPECT_EQ(description.width, width);
    const Bytes small = BufferOf(*thumb);
    // Spot-checks every 7th row and 5th column. Thumbnail pixel (5, 7) must equal full pixel (20,
    // 28) byte for byte, so the quarter size is taken by sampling every fourth pixel, not by
    // averaging.
    for (unsigned y = 0; y < thumbHeight; y += 7)
        for (unsigned x = 0; x < thumbWidth; x += 5)
            ASSERT_EQ(std::memcmp(&small[(y * thumbWidth + x) * 4], &whole[(4 * y * width + 4 * x) * 4], 4),
                      0)
                << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Ffmpeg, Frame, testing::ValuesIn(kFrames),
                         [](const testing::TestParamInfo<FrameFile>& info) {
                             return CaseName(info.param.name);
                         });

// A 640 x 480 YUV frame whose first pair is the given four bytes and every
// other pair the filler.
Bytes YuvFrame(const Bytes& firstPair, const Bytes& filler)
{
    // 640 x 480 / 2 = 153600 pairs of four bytes gives 614400 bytes, the length YUVImageSize maps
    // to 640 x 480.
    Bytes frame;
    for (unsigned i = 0; i < 640 * 480 / 2; ++i)
        frame.insert(frame.end(), filler.begin(), filler.end());
    std::copy(firstPair.begin(), firstPair.end(), frame.begin());
    return frame;
}

TEST(YuvPairs, StudioRangeBlackAndWhite)
{
    struct Case {
        const char* name;
        Bytes pair, black;
    };
    const Case files[] = {
        {"pair.yuv", {128, 16, 128, 235}, {128, 16, 128, 16}},  // U, Y0, V, Y1
        {"pair.yuy2", {16, 128, 235, 128}, {16, 128, 16, 128}}, // Y0, U, Y1, V
    };
    for (const auto& [name, pair, black] : files) {
        const std::string path = TempPath(name);
        WriteBytes(path, YuvFrame(pair, black));
        TYUVImage image;
        int order = 0;
        ASSERT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1) << name;
        const Bytes pixels = BufferOf(image);
        // Pixel 0 is black, pixel 1 white and pixel 2 black from the filler, each with alpha 255.
        EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 12),
                  (Bytes{0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}))
            << name;
        unsigned values[3];
        int count = 3, depth = 0;
        // Pixel (1, 0) is white, so its channels read at full scale. Pixel (0, 0) is black and
        // reads 0.
        ASSERT_EQ(image.GetPixelValueFromFile(path.c_str(), 1, 0, count, values, depth), 1);
        EXPECT_EQ(values[0], 0xFFFFFFFFu);
        EXPECT_EQ(values[2], 0xFFFFFFFFu);
        ASSERT_EQ(image.GetPixelValueFromFile(path.c_str(), 0, 0, count, values, depth), 1);
        EXPECT_EQ(values[1], 0u);
        // Room for two values is less than the three channels, so the read must fail.
        count = 2;
        EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), 0, 0, count, values, depth), 0);
    }
}

// White pixels write Y 235 and neutral chroma, in the order the path
// selects; the image is not changed.
TEST(YuvWrite, WhitePairsAndTheOrderOfThePath)
{
    TIMAGEINFO d = {4, 1, 8, FF_YUV, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
    // With the 1.0 fill the four pixels are white, as the expected bytes show: two pairs, eight
    // bytes.
    TYUVImage image(d, 1.0f);
    const Bytes before = BufferOf(image);
    for (const auto& [name, expected] :
         {std::pair{"white.yuv", Bytes{128, 235, 128, 235}}, std::pair{"white.YUY2", Bytes{235, 128, 235, 128}}}) {
        const std::string path = TempPath(name);
        ASSERT_EQ(image.WriteImage(path.c_str(), 0), 1) << name;
        const Bytes file = ReadBytes(path);
        ASSERT_EQ(file.size(), 8u);
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), expected) << name;
        EXPECT_EQ(BufferOf(image), before);
    }
    // After the last write went to a .YUY2 path, the image's pair type has become YUY2.
    EXPECT_EQ(image.GetYUVType(), YUV_YUY2);

    // An odd last pixel of a row is left as zeros.
    TIMAGEINFO odd = {3, 1, 8, FF_YUV, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
    TYUVImage three(odd, 1.0f);
    const std::string path = TempPath("odd.yuv");
    ASSERT_EQ(three.WriteImage(path.c_str(), 0), 1);
    // Three pixels make one full pair plus two zero bytes; the file keeps two bytes per pixel, six
    // in all.
    EXPECT_EQ(ReadBytes(path), (Bytes{128, 235, 128, 235, 0, 0}));

    TIMAGEINFO bgr = {4, 1, 8, FF_YUV, IM_PIXEL, OR_TOPLEFT, CM_BGR};
    TYUVImage threeChannels(bgr, 1.0f);
    // A three-channel buffer, an image with no frame and an empty path are all refused.
    EXPECT_EQ(threeChannels.WriteImage(path.c_str(), 0), 0);
    EXPECT_EQ(TYUVImage().WriteImage(path.c_str(), 0), 0);
    EXPECT_EQ(image.WriteImage("", 0), 0);
}

TEST(RawWrite, BufferGoesOutUnchanged)
{
    TIMAGEINFO d = {3, 1, 8, FF_RAW, IM_PIXEL, OR_TOPLEFT, CM_BGR};
    TRAWImage image(d, 0.0f);
    // A 3 x 1 BGR image is 9 bytes, filled with 1 to 9. The file must contain exactly these bytes,
    // with no row padding to four.
    std::iota(static_cast<uint8_t*>(image.GetImageBuffer()),
              static_cast<uint8_t*>(image.GetImageBuffer()) + 9, 1);
    const std::string path = TempPath("out.raw");
    ASSERT_EQ(image.WriteImage(path.c_str(), 0), 1);
    EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    TIMAGEINFO words = {3, 1, 16, FF_RAW, IM_PIXEL, OR_TOPLEFT, CM_BGR};
    TRAWImage sixteen(words, 0.0f);
    // A 16-bit raw buffer is refused.
    EXPECT_EQ(sixteen.WriteImage(path.c_str(), 0), 0);
    EXPECT_EQ(image.WriteImage("", 0), 0);
}

// The YUV overlay converts straight into the target's buffer, clipped to the
// target's frame.
TEST(YuvOverlay, ClippedToTheTarget)
{
    // The overlay block is 614400 bytes, which is read as 640 x 480: white at pixel 1, black
    // elsewhere.
    Bytes block = YuvFrame({128, 16, 128, 235}, {128, 16, 128, 16});
    TIMAGEINFO d = {3, 2, 8, FF_NONE, IM_PIXEL, OR_BOTTOMLEFT, CM_BGRA};
    // The 0.5 fill leaves every byte at 128, which the pixel[8] check relies on.
    TImage target(d, 0.5f);
    TYUVImage overlay;
    ASSERT_EQ(overlay.ReadOverlay(block.data(), static_cast<int>(block.size()), &target, nullptr, 0), 1);
    // The overlay sets the target's orientation to top-left even though it was created
    // bottom-left.
    EXPECT_EQ(target.GetOrientation(), OR_TOPLEFT);
    const Bytes pixels = BufferOf(target);
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 8), (Bytes{0, 0, 0, 255, 255, 255, 255, 255}));
    EXPECT_EQ(pixels[8], 128) << "the odd last pixel of a row is left alone";
    // 600000 bytes fits no YUV size, so the overlay is refused.
    EXPECT_EQ(overlay.ReadOverlay(block.data(), 600000, &target, nullptr, 0), 0);

    TRAWImage raw;
    Bytes frame(1228800, 9);
    // 1228800 bytes of 9s is a 640 x 480 BGRA frame; clipped to the 3 x 2 target it fills all 24
    // bytes.
    ASSERT_EQ(raw.ReadOverlay(frame.data(), static_cast<int>(frame.size()), &target, nullptr, 0), 1);
    EXPECT_EQ(BufferOf(target), Bytes(24, 9));
}

// Headerless files are damaged only in their length: lengths that fit no
// frame size are refused, others read the frame they fit.
std::vector<Damage> LengthDamages()
{
    std::vector<Damage> damages;
    // One 1228800-byte frame is cut to each length below.
    const Bytes frame = Garbage(1228800, 9);
    for (size_t length : {0, 1, 3, 4, 1023, 2048, 614399, 614401, 1228799}) {
        unsigned rawWidth = 0, rawHeight = 0, yuvWidth = 0, yuvHeight = 0;
        TRAWImage::RAWImageSize(length, rawWidth, rawHeight);
        TYUVImage::YUVImageSize(length, yuvWidth, yuvHeight);
        // A length is expected to be refused only when both the raw and the YUV size functions
        // give zero for it.
        damages.push_back({"length " + std::to_string(length), Cut(frame, length),
                           rawHeight == 0 && yuvWidth == 0});
    }
    return damages;
}

class DamagedFrame : public testing::TestWithParam<Damage> {};

TEST_P(DamagedFrame, EveryReadEndsCleanly)
{
    // Each damaged length is read through the raw reader and through the YUV reader under both of
    // its extensions.
    ReadEveryWay([]() -> TImage* { return new TRAWImage; }, GetParam(), TempPath("damaged.raw"));
    for (const char* name : {"damaged.yuv", "damaged.yuy2"})
        ReadEveryWay([]() -> TImage* { return new TYUVImage; }, GetParam(), TempPath(name));
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedFrame, testing::ValuesIn(LengthDamages()),
                         [](const testing::TestParamInfo<Damage>& info) {
                             return CaseName(info.param.name);
                         });

}  // namespace
