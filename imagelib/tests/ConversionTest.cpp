// Colour model, interleave mode and bit depth conversions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OpenImage.h"

namespace {

using pixio::test::OpenImage;
using Samples = std::vector<unsigned>;

// Passed to every ChangeColorModel call; the expected grey values in kModelCases rest on them.
constexpr float kRed = 0.222f, kGreen = 0.707f, kBlue = 0.071f;

// depth is the bits per sample. pixel holds one pixel in from's channel order, and expected holds
// the result in to's order.
struct ModelCase {
    const char* name;
    unsigned depth;
    TCOLORMODEL from;
    Samples pixel;
    TCOLORMODEL to;
    Samples expected;
};

// White RGB traced with the integer weights: (255 * 57) >> 8 = 56, (255 * 180) >> 8 = 179 and (255
// * 18) >> 8 = 17, which sum to 252. Red in 16 bits gives (65535 * 57) >> 8 = 14591.
const ModelCase kModelCases[] = {
    // Grey from three channels: integer weights 57, 180, 18, each term shifted.
    {"white RGB to grey", 8, CM_RGB, {255, 255, 255}, CM_GRAY, {56 + 179 + 17}},
    {"red BGR to grey", 8, CM_BGR, {0, 0, 255}, CM_GRAY, {56}},
    // Grey from four channels is weighted by coverage.
    {"white RGBA to grey", 8, CM_RGBA, {255, 255, 255, 255}, CM_GRAY, {251}},
    {"transparent BGRA to grey", 8, CM_BGRA, {200, 100, 50, 0}, CM_GRAY, {0}},
    {"ARGB alpha first", 8, CM_ARGB, {255, 255, 255, 255}, CM_GRAY, {251}},
    {"white RGBA16 to grey", 16, CM_RGBA, {65535, 65535, 65535, 65535}, CM_GRAY, {65532}},
    {"RGBA16 to grey", 16, CM_RGBA, {65535, 32768, 1000, 40000}, CM_GRAY, {23062}},
    {"RGB16 to grey", 16, CM_RGB, {65535, 0, 0}, CM_GRAY, {(65535u * 57) >> 8}},
    // Colour moves by channel name; a missing alpha is opaque.
    {"BGR to RGBA", 8, CM_BGR, {10, 20, 30}, CM_RGBA, {30, 20, 10, 255}},
    {"BGR to BGRA", 8, CM_BGR, {10, 20, 30}, CM_BGRA, {10, 20, 30, 255}},
    {"BGR to ABGR", 8, CM_BGR, {10, 20, 30}, CM_ABGR, {255, 10, 20, 30}},
    {"RGBA to ARGB", 8, CM_RGBA, {1, 2, 3, 4}, CM_ARGB, {4, 1, 2, 3}},
    {"ABGR to BGRA", 8, CM_ABGR, {4, 3, 2, 1}, CM_BGRA, {3, 2, 1, 4}},
    {"BGRA to RGB drops alpha", 8, CM_BGRA, {1, 2, 3, 4}, CM_RGB, {3, 2, 1}},
    {"grey to BGR", 8, CM_GRAY, {77}, CM_BGR, {77, 77, 77}},
    {"grey16 to ARGB", 16, CM_GRAY, {1000}, CM_ARGB, {65535, 1000, 1000, 1000}},
    {"grey to BGRA", 8, CM_GRAY, {9}, CM_BGRA, {9, 9, 9, 255}},
    {"RGB16 to BGR", 16, CM_RGB, {1, 2, 60000}, CM_BGR, {60000, 2, 1}},
};

class ColorModel : public testing::TestWithParam<ModelCase> {};

// Each case runs once on a pixel-interleaved 1 x 1 image and once on a planar one. Both must
// produce the same samples.
TEST_P(ColorModel, ConvertsOnePixelInBothModes)
{
    const ModelCase& c = GetParam();
    OpenImage pixel = OpenImage::Make(1, 1, c.depth, c.from, IM_PIXEL, c.pixel);
    ASSERT_EQ(pixel.ChangeColorModel(c.to, kRed, kGreen, kBlue), 1);
    EXPECT_EQ(pixel.GetColorModel(), c.to);
    EXPECT_EQ(pixel.Samples(), c.expected);
    // One pixel is the same buffer in both interleave modes.
    OpenImage planar = OpenImage::Make(1, 1, c.depth, c.from, IM_PLANAR, c.pixel);
    ASSERT_EQ(planar.ChangeColorModel(c.to, kRed, kGreen, kBlue), 1);
    EXPECT_EQ(planar.Samples(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorModel, testing::ValuesIn(kModelCases),
                         [](const testing::TestParamInfo<ModelCase>& info) {
                             // Every character that is not a letter or digit becomes '_'. For
                             // example, "white RGB to grey" becomes "white_RGB_to_grey", a valid
                             // test name.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(ColorModelPlanes, ConvertsPlaneByPlane)
{
    // Two pixels R, G, B planes: (1,2) (3,4) (5,6).
    OpenImage image = OpenImage::Make(2, 1, 8, CM_RGB, IM_PLANAR, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(image.ChangeColorModel(CM_BGRA, kRed, kGreen, kBlue), 1);
    // The result stays planar: the B plane (5, 6), then G (3, 4), then R (1, 2), then an added
    // alpha plane of 255s.
    EXPECT_EQ(image.Samples(), (Samples{5, 6, 3, 4, 1, 2, 255, 255}));
}

// Whole rows of three-channel pixels gain an opaque alpha in place order.
TEST(ColorModelRows, WidensEveryPixelOfARow)
{
    // Seven pixels, a count that is not a multiple of 4, so every pixel of the row must widen, not
    // just a leading block.
    Samples bgr, bgra;
    for (unsigned i = 0; i < 7; ++i) {
        bgr.insert(bgr.end(), {i, 100 + i, 200 + i});
        bgra.insert(bgra.end(), {i, 100 + i, 200 + i, 255});
    }
    OpenImage image = OpenImage::Make(7, 1, 8, CM_BGR, IM_PIXEL, bgr);
    ASSERT_EQ(image.ChangeColorModel(CM_BGRA, kRed, kGreen, kBlue), 1);
    EXPECT_EQ(image.Samples(), bgra);
}

TEST(ColorModelRefusals, LeaveTheImageUnchanged)
{
    OpenImage image = OpenImage::Make(1, 1, 8, CM_RGB, IM_PIXEL, {1, 2, 3});
    void* buffer = image.GetImageBuffer();
    // CM_OTHER3 and CM_NONE are refused as targets. Converting to the current model succeeds and
    // keeps the same buffer.
    EXPECT_EQ(image.ChangeColorModel(CM_OTHER3, kRed, kGreen, kBlue), 0);
    EXPECT_EQ(image.ChangeColorModel(CM_NONE, kRed, kGreen, kBlue), 0);
    EXPECT_EQ(image.ChangeColorModel(CM_RGB, kRed, kGreen, kBlue), 1);
    EXPECT_EQ(image.GetImageBuffer(), buffer);
    OpenImage other = OpenImage::Make(1, 1, 8, CM_OTHER3, IM_PIXEL, {1, 2, 3});
    // A source model of CM_OTHER3 is refused, and so is an image with no pixels.
    EXPECT_EQ(other.ChangeColorModel(CM_RGB, kRed, kGreen, kBlue), 0);
    EXPECT_EQ(OpenImage().ChangeColorModel(CM_RGB, kRed, kGreen, kBlue), 0);
}

// Formats with padded rows refuse three-channel conversions at widths that
// are not a multiple of 4; their own class handles those.
TEST(ColorModelRefusals, PaddedRowFormatsAtOddWidths)
{
    for (unsigned width : {5u, 8u}) {
        OpenImage image = OpenImage::Make(width, 1, 8, CM_BGR, IM_PIXEL, Samples(width * 3, 7));
        image.SetFileFormat(FF_JPEG);
        // With FF_JPEG set, width 5 is refused and width 8 is accepted.
        EXPECT_EQ(image.ChangeColorModel(CM_BGRA, kRed, kGreen, kBlue), width % 4 == 0 ? 1 : 0)
            << width;
    }
}

TEST(InterleaveMode, PixelToPlanarAndBack)
{
    const Samples pixels = {1, 2, 3, 4, 11, 12, 13, 14};
    OpenImage image = OpenImage::Make(2, 1, 8, CM_RGBA, IM_PIXEL, pixels);
    // In planar mode each channel's two samples sit together: R 1, 11, then G 2, 12, and so on.
    ASSERT_EQ(image.ChangeInterleaveMode(IM_PLANAR), 1);
    EXPECT_EQ(image.Samples(), (Samples{1, 11, 2, 12, 3, 13, 4, 14}));
    ASSERT_EQ(image.ChangeInterleaveMode(IM_PIXEL), 1);
    EXPECT_EQ(image.Samples(), pixels);

    OpenImage deep = OpenImage::Make(2, 1, 16, CM_RGB, IM_PLANAR, {1000, 2000, 3000, 4000, 5000, 6000});
    ASSERT_EQ(deep.ChangeInterleaveMode(IM_PIXEL), 1);
    // The R plane (1000, 2000), G plane (3000, 4000) and B plane (5000, 6000) interleave into two
    // pixels.
    EXPECT_EQ(deep.Samples(), (Samples{1000, 3000, 5000, 2000, 4000, 6000}));
}

TEST(InterleaveMode, GreyOnlyRelabelsAndUnknownModesFail)
{
    OpenImage grey = OpenImage::Make(2, 2, 8, CM_GRAY, IM_PLANAR, {1, 2, 3, 4});
    void* buffer = grey.GetImageBuffer();
    // A single channel lays out identically in both modes, so only the mode label changes and the
    // buffer pointer stays the same.
    ASSERT_EQ(grey.ChangeInterleaveMode(IM_PIXEL), 1);
    EXPECT_EQ(grey.GetIntlMode(), IM_PIXEL);
    EXPECT_EQ(grey.GetImageBuffer(), buffer);

    OpenImage colour = OpenImage::Make(1, 1, 8, CM_RGB, IM_PIXEL, {1, 2, 3});
    // IM_NONE and the out-of-range value 7 are refused, and the mode stays IM_PIXEL.
    EXPECT_EQ(colour.ChangeInterleaveMode(IM_NONE), 0);
    EXPECT_EQ(colour.ChangeInterleaveMode(static_cast<TINTLMODE>(7)), 0);
    EXPECT_EQ(colour.GetIntlMode(), IM_PIXEL);
}

TEST(BitDepth, WidensAndNarrows)
{
    OpenImage image = OpenImage::Make(2, 1, 8, CM_GRAY, IM_PIXEL, {128, 255});
    ASSERT_EQ(image.ChangeBitDepth(16, 0), 1);
    // Widening multiplies by 257: 128 becomes 32896 (0x8080) and 255 becomes 65535.
    EXPECT_EQ(image.Samples(), (Samples{32896, 65535}));

    OpenImage words = OpenImage::Make(1, 1, 16, CM_GRAY, IM_PIXEL, {0x1234});
    ASSERT_EQ(words.ChangeBitDepth(8, 0), 1);
    // Narrowing keeps the high byte: 0x1234 becomes 0x12.
    EXPECT_EQ(words.Samples(), Samples{0x12});

    // A big-endian word: bytes 0x12, 0x34 in memory.
    OpenImage swapped = OpenImage::Make(1, 1, 16, CM_GRAY, IM_PIXEL, {0x3412});
    ASSERT_EQ(swapped.ChangeBitDepth(8, 1), 1);
    EXPECT_EQ(swapped.Samples(), Samples{0x12});

    // The image is now 16-bit. A depth of 12 is refused, the unchanged depth 16 is accepted, and
    // an image with no pixels is refused.
    EXPECT_EQ(image.ChangeBitDepth(12, 0), 0);
    EXPECT_EQ(image.ChangeBitDepth(16, 0), 1);
    EXPECT_EQ(OpenImage().ChangeBitDepth(16, 0), 0);
}

}  // namespace
