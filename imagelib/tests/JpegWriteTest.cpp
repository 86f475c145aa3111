// Writing JPEG files: what the encoder writes opens in djpeg, ImageMagick
// and ffmpeg and looks like its source, carries its markers in order, and
// leaves the image's pixels as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ImageTestSupport.h"
#include "JpegFixtures.h"
#include "TJPGImage.h"

namespace {

using namespace pixio::test;

// Grey has 1 channel, BGRA and RGBA have 4, and every other model has 3; the tests use this to
// pick the four-channel expectations.
unsigned ChannelsOf(TCOLORMODEL model)
{
    return model == CM_GRAY ? 1 : model == CM_BGRA || model == CM_RGBA ? 4 : 3;
}

// A smooth picture (gradients and a soft disc), the kind whose JPEG at
// quality 75 stays close to it, as B, G, R rows top first.
Bytes SmoothBgr(unsigned width, unsigned height)
{
    // The values never wrap: blue runs from 40 to below 220 across the picture, green peaks at 230
    // in the centre, and red runs from 60 to below 210 down the picture. For 17x9 at x=8, y=4, the
    // disc term is exp(-0.5/16.3) ≈ 0.97, so green is 30 + 193.96, truncated to 223. std::max
    // keeps a zero width or height from dividing by zero.
    Bytes bgr(size_t{3} * width * height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const double dx = x - width / 2.0, dy = y - height / 2.0;
            const double disc = std::exp(-(dx * dx + dy * dy) / (0.1 * width * height + 1));
            uint8_t* p = &bgr[3 * (size_t{y} * width + x)];
            p[0] = static_cast<uint8_t>(40 + 180.0 * x / std::max(1u, width));
            p[1] = static_cast<uint8_t>(30 + 200.0 * disc);
            p[2] = static_cast<uint8_t>(60 + 150.0 * y / std::max(1u, height));
        }
    return bgr;
}

// An image of the model holding the smooth picture (grey: its green; four
// channels: opaque), rows padded as the class keeps them.
void FillImage(TJPGImage& image, const Bytes& bgr)
{
    // Rows are addressed through GetScanlineSize, so any padding the image keeps after each row is
    // skipped and left untouched.
    const unsigned channels = image.GetChannelNumber();
    auto* rows = static_cast<uint8_t*>(image.GetImageBuffer());
    const TCOLORMODEL model = image.GetColorModel();
    for (unsigned y = 0; y < image.GetHeight(); ++y)
        for (unsigned x = 0; x < image.GetWidth(); ++x) {
            const uint8_t* in = &bgr[3 * (size_t{y} * image.GetWidth() + x)];
            uint8_t* out = rows + size_t{y} * image.GetScanlineSize() + size_t{x} * channels;
            const bool rgb = model == CM_RGB || model == CM_RGBA;
            if (channels == 1) {
                out[0] = in[1];
                continue;
            }
            out[0] = in[rgb ? 2 : 0];
            out[1] = in[1];
            out[2] = in[rgb ? 0 : 2];
            if (channels == 4)
                out[3] = 255;
        }
}

// B, G, R of the picture as written: grey pictures repeat their green.
Bytes ExpectedBgr(const Bytes& bgr, TCOLORMODEL model)
{
    // A grey JPEG decodes with B = G = R, so each pixel's blue and red are set to its green, which
    // is the value FillImage stored.
    if (model != CM_GRAY)
        return bgr;
    Bytes grey = bgr;
    for (size_t i = 0; i < grey.size(); i += 3)
        grey[i] = grey[i + 2] = grey[i + 1];
    return grey;
}

// cjpeg's file of the picture at the same settings (quality 75, 4:2:0 or
// grey): what a sound encoder writes.
std::string CjpegFile(const Bytes& bgr, unsigned width, unsigned height, bool grey, const std::string& name)
{
    // Writes the picture as a binary P6 PPM, which stores R, G, B, so each BGR triple is reversed
    // on the way out. It returns an empty string when cjpeg fails, and the caller asserts on that.
    const std::string ppm = TempPath(name + "_source.ppm");
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes file(header.begin(), header.end());
    for (size_t i = 0; i < bgr.size(); i += 3)
        file.insert(file.end(), {bgr[i + 2], bgr[i + 1], bgr[i]});
    WriteBytes(ppm, file);
    const std::string jpeg = TempPath(name + "_cjpeg.jpg");
    // The options match what MarkersComeInOrder expects from the encoder: 2x2 sampling on the
    // first component for colour, and one component for grey.
    const bool written = Run(std::string("cjpeg -quality 75 ") + (grey ? "-grayscale" : "-sample 2x2") +
                             " -outfile '" + jpeg + "' '" + ppm + "'");
    return written ? jpeg : "";
}

Bytes MagickBgr(const std::string& path)
{
    // Asks ImageMagick for the decoded pixels as raw 8-bit B, G, R on standard output.
    return Capture("convert '" + path + "' -depth 8 bgr:-");
}

Bytes FfmpegBgr(const std::string& path)
{
    // Asks ffmpeg for one raw bgr24 frame on standard output, so its size can be compared with the
    // expected picture's size.
    return Capture("ffmpeg -loglevel error -i '" + path + "' -f rawvideo -pix_fmt bgr24 -");
}

struct WriteCase {
    std::string name;
    TCOLORMODEL model;
    unsigned width;
    unsigned height;
    // Lets gtest name the case in its messages by the case name rather than by its raw bytes.
    friend void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }
};

class JpegWrite : public testing::TestWithParam<WriteCase> {
protected:
    void SetUp() override
    {
        const WriteCase& c = GetParam();
        // The description gives width, height, depth 8, JPEG, pixel interleave, top-left
        // orientation and the case's model. An ASSERT failure here stops the test before its body
        // runs.
        TIMAGEINFO description = {c.width, c.height, 8, FF_JPEG, IM_PIXEL, OR_TOPLEFT, c.model};
        image = std::make_unique<TJPGImage>(description, 0.0f);
        ASSERT_NE(image->GetImageBuffer(), nullptr);
        source = SmoothBgr(c.width, c.height);
        FillImage(*image, source);
        // Each case writes to its own path, so cases never read one another's files.
        path = TempPath("written_" + c.name + ".jpg");
    }
    std::unique_ptr<TJPGImage> image;
    Bytes source;
    std::string path;
};

TEST_P(JpegWrite, PixelsStayAndTheFileLooksLikeThemInEveryDecoder)
{
    const auto* pixels = static_cast<const uint8_t*>(image->GetImageBuffer());
    // A copy of the whole buffer, padding included, taken before writing, so the memcmp below
    // catches any change WriteImage makes to the pixels.
    const Bytes before(pixels, pixels + image->GetBufferByteSize());
    ASSERT_EQ(image->WriteImage(path.c_str(), 0), 1);
    EXPECT_EQ(0, std::memcmp(before.data(), image->GetImageBuffer(), before.size()));
    EXPECT_EQ(image->GetColorModel(), GetParam().model);

    const Bytes expected = ExpectedBgr(source, GetParam().model);
    const unsigned width = GetParam().width, height = GetParam().height;
    // Each decoder shows the file within a decibel of cjpeg's file of the
    // same picture; four-channel files, which cjpeg does not write, above
    // 30 dB.
    const bool fourChannels = ChannelsOf(GetParam().model) == 4;
    const std::string reference =
        fourChannels ? "" : CjpegFile(source, width, height, GetParam().model == CM_GRAY, GetParam().name);
    ASSERT_TRUE(fourChannels || !reference.empty());
    // Runs the same check with each external decoder.
    for (Bytes (*decode)(const std::string&) : {MagickBgr, FfmpegBgr}) {
        const Bytes decoded = decode(path);
        ASSERT_EQ(decoded.size(), expected.size());
        // The floor is the PSNR this decoder gives cjpeg's file of the same picture, minus 1 dB.
        // For example, if cjpeg's file scores 38.4 dB, this file must reach 37.4 dB.
        const double floor = fourChannels ? 30.0 : Psnr(decode(reference), expected) - 1;
        EXPECT_GE(Psnr(decoded, expected), floor);
    }
    unsigned w = 0, h = 0;
    // djpeg's score on cjpeg's file sets the floor for the library's own read-back. w and h only
    // receive djpeg's output size.
    const double floor = fourChannels ? 30.0 : Psnr(DjpegBgr(reference, w, h), expected) - 1;

    // Reading it back gives the same picture; for the files djpeg decodes
    // (it writes no picture of four components) exactly its picture.
    TJPGImage reread;
    Bytes frame;
    ASSERT_TRUE(ReadFrameTopFirst(reread, path, frame));
    ASSERT_EQ(reread.GetWidth(), width);
    ASSERT_EQ(reread.GetHeight(), height);
    Bytes bgr;
    // ReadFrameTopFirst gives four bytes per pixel, and only the first three of each are kept to
    // match the three-byte expected picture.
    for (size_t i = 0; i < frame.size(); i += 4)
        bgr.insert(bgr.end(), frame.begin() + i, frame.begin() + i + 3);
    EXPECT_GE(Psnr(bgr, expected), floor);
    if (!fourChannels) {
        // Here the library's decoder must produce djpeg's output byte for byte.
        EXPECT_EQ(bgr, DjpegBgr(path, w, h));
    }
}

// The segments before the data: SOI, APP0 or APP14, COM, DQT, SOF0, DHT,
// SOS; the data ends with EOI.
TEST_P(JpegWrite, MarkersComeInOrder)
{
    ASSERT_EQ(image->WriteImage(path.c_str(), 0), 1);
    const Bytes file = ReadBytes(path);
    ASSERT_GE(file.size(), 4u);
    const bool fourChannels = ChannelsOf(GetParam().model) == 4;
    const bool grey = GetParam().model == CM_GRAY;
    // An APP14 segment for four channels, otherwise APP0, then COM and DQT. Colour adds a second
    // DQT, one table each for luma and chroma. SOF0 follows, then two DHT segments (DC and AC) for
    // grey or four for colour, then SOS.
    std::vector<uint8_t> expected = {fourChannels ? uint8_t{0xEE} : uint8_t{0xE0}, 0xFE, 0xDB};
    if (!grey)
        expected.push_back(0xDB);
    expected.push_back(0xC0);
    expected.insert(expected.end(), grey ? 2 : 4, 0xC4);
    expected.push_back(0xDA);
    std::vector<uint8_t> markers;
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    size_t at = 2;
    // Each segment is 0xFF, a code, and a big-endian length that counts its own two bytes, so the
    // next segment starts 2 + length bytes on. The walk stops at SOS, at a byte that is not 0xFF,
    // or when fewer than four bytes remain.
    for (; at + 4 <= file.size() && file[at] == 0xFF; at += 2 + ((file[at + 2] << 8) | file[at + 3])) {
        markers.push_back(file[at + 1]);
        const uint8_t* body = &file[at + 4];
        const size_t length = ((file[at + 2] << 8) | file[at + 3]) - 2;
        if (file[at + 1] == 0xE0) {
            EXPECT_EQ(length, 14u);
            // The APP0 body must equal this fixed 14-byte sequence exactly.
            EXPECT_EQ(0, std::memcmp(body, "JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14));
        } else if (file[at + 1] == 0xEE) {
            EXPECT_EQ(length, 12u);
            EXPECT_EQ(0, std::memcmp(body, "Adobe\0\x64\0\0\0\0\x02", 12));
        } else if (file[at + 1] == 0xFE) {
            const std::string text(reinterpret_cast<const char*>(body), length);
            // The comment text must begin with the encoder's fixed banner and end with a NUL byte.
            EXPECT_EQ(text.rfind("JPEG encoder based on ippJP [1.0.0] - strobix imaging 1.0.0", 0), 0u) << text;
            EXPECT_EQ(text.back(), '\0');
        } else if (file[at + 1] == 0xC0) {
            // In SOF0, byte 0 is the sample precision and byte 5 the component count. Bytes 7 and
            // 10 are the sampling factors of the first and second components: 0x22 on the first is
            // 4:2:0, and 0x11 on the second means chroma is not subsampled further.
            EXPECT_EQ(body[0], 8);
            EXPECT_EQ(body[5], grey ? 1 : fourChannels ? 4 : 3);
            EXPECT_EQ(body[7], grey ? 0x11 : 0x22) << "4:2:0";
            if (!grey) {
                EXPECT_EQ(body[10], 0x11);
            }
        }
        if (file[at + 1] == 0xDA)
            break;
    }
    EXPECT_EQ(markers, expected);
    // The file must end with EOI.
    EXPECT_EQ(file[file.size() - 2], 0xFF);
    EXPECT_EQ(file[file.size() - 1], 0xD9);
}

// The sizes include a single pixel and widths and heights that are not multiples of 8 or 16 (17x9,
// 10x10, 37x23, 333x217). 16x16 is exactly one 4:2:0 block group.
INSTANTIATE_TEST_SUITE_P(Images, JpegWrite,
                         testing::Values(WriteCase{"bgr_17x9", CM_BGR, 17, 9},
                                         WriteCase{"bgr_1x1", CM_BGR, 1, 1},
                                         WriteCase{"bgr_10x10", CM_BGR, 10, 10},
                                         WriteCase{"bgr_333x217", CM_BGR, 333, 217},
                                         WriteCase{"rgb_37x23", CM_RGB, 37, 23},
                                         WriteCase{"grey_37x23", CM_GRAY, 37, 23},
                                         WriteCase{"bgra_37x23", CM_BGRA, 37, 23},
                                         WriteCase{"rgba_16x16", CM_RGBA, 16, 16}),
                         [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// A bottom-first image is written upright.
TEST(JpegWriteOrientation, BottomFirstRowsAreWrittenTopFirst)
{
    // Stored rows from height/2 onward are white. Because the image is bottom-first, those rows
    // are the top half of the picture, so a correct write decodes with a white first pixel and a
    // black last pixel.
    const unsigned width = 40, height = 24;
    TIMAGEINFO description = {width, height, 8, FF_JPEG, IM_PIXEL, OR_BOTTOMLEFT, CM_BGR};
    TJPGImage image(description, 0.0f);
    // The picture's top half white, stored bottom row first.
    auto* rows = static_cast<uint8_t*>(image.GetImageBuffer());
    for (unsigned stored = 0; stored < height; ++stored)
        std::memset(rows + size_t{stored} * image.GetScanlineSize(), stored >= height / 2 ? 255 : 0, 3 * width);
    const std::string path = TempPath("bottom_first.jpg");
    ASSERT_EQ(image.WriteImage(path.c_str(), 0), 1);
    unsigned w = 0, h = 0;
    const Bytes decoded = DjpegBgr(path, w, h);
    ASSERT_EQ(decoded.size(), size_t{3} * width * height);
    // The 240 and 15 bounds leave room for JPEG rounding.
    EXPECT_GT(decoded[0], 240);
    EXPECT_LT(decoded[decoded.size() - 1], 15);
}

TEST(JpegWriteFailure, NoFileForAnUnusablePathOrImage)
{
    // An empty path, a null path and a path inside a folder that does not exist must each return
    // 0. A default-constructed image, which has no pixels, must return 0 and must leave no file
    // behind.
    TIMAGEINFO description = {8, 8, 8, FF_JPEG, IM_PIXEL, OR_TOPLEFT, CM_BGR};
    TJPGImage image(description, 0.5f);
    EXPECT_EQ(image.WriteImage("", 0), 0);
    EXPECT_EQ(image.WriteImage(nullptr, 0), 0);
    EXPECT_EQ(image.WriteImage(TempPath("missing_folder/x.jpg").c_str(), 0), 0);
    TJPGImage empty;
    const std::string path = TempPath("empty.jpg");
    EXPECT_EQ(empty.WriteImage(path.c_str(), 0), 0);
    EXPECT_FALSE(pixio::test::Run("test -e '" + path + "'"));
}

}  // namespace
