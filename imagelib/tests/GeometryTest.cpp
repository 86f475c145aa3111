// Nearest-neighbour resizing and row reversal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "OpenImage.h"

namespace {

using pixio::test::OpenImage;
using Samples = std::vector<unsigned>;

// A grey image whose every sample names its position: 10 x row + column.
OpenImage Numbered(unsigned width, unsigned height)
{
    Samples samples;
    // Samples are stored row-major, so index y × width + x holds 10y + x; with widths of at most
    // 10 each value names one position, e.g. column 3 of row 2 holds 23.
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            samples.push_back(10 * y + x);
    return OpenImage::Make(width, height, 8, CM_GRAY, IM_PIXEL, samples);
}

TEST(Resize, WidthOnlyKeepsAspectAndSamplesEveryThirdPixel)
{
    TIMAGEINFO d = {1920, 1080, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
    OpenImage image(d, 0.0f);
    // An 8-bit BGRA pixel is one uint32_t, and each pixel packs its row into the high 16 bits and
    // its column into the low 16, so any output pixel shows which source pixel it was sampled
    // from.
    auto* pixels = static_cast<uint32_t*>(image.GetImageBuffer());
    for (uint32_t y = 0; y < 1080; ++y)
        for (uint32_t x = 0; x < 1920; ++x)
            pixels[y * 1920 + x] = (y << 16) | x;
    // Height 0 keeps the aspect ratio: 1080 × 640 / 1920 = 360.
    ASSERT_EQ(image.Resize(640u, 0u, FILTER_NEAREST), 1);
    ASSERT_EQ(image.GetWidth(), 640u);
    ASSERT_EQ(image.GetHeight(), 360u);
    const auto* out = static_cast<const uint32_t*>(image.GetImageBuffer());
    // The steps of 7 and 5 spread the checks over the image; the scale is exactly 3 both ways, so
    // output (x, y) must hold source (3x, 3y).
    for (uint32_t y = 0; y < 360; y += 7)
        for (uint32_t x = 0; x < 640; x += 5)
            ASSERT_EQ(out[y * 640 + x], ((3 * y) << 16) | (3 * x)) << x << "," << y;
}

TEST(Resize, EnlargesByRepeating)
{
    OpenImage image = OpenImage::Make(2, 1, 8, CM_GRAY, IM_PIXEL, {5, 9});
    // Each sample is repeated across and the single row is repeated down: 5 9 becomes 5 5 9 9
    // twice.
    ASSERT_EQ(image.Resize(4u, 2u, FILTER_NEAREST), 1);
    EXPECT_EQ(image.Samples(), (Samples{5, 5, 9, 9, 5, 5, 9, 9}));

    // A colour pixel is repeated as a whole triple, and the scanline is 4 pixels × 3 bytes = 12.
    OpenImage colour = OpenImage::Make(2, 1, 8, CM_RGB, IM_PIXEL, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(colour.Resize(4u, 1u, FILTER_NEAREST), 1);
    EXPECT_EQ(colour.GetColorModel(), CM_RGB);
    EXPECT_EQ(colour.GetScanlineSize(), 12u);
    EXPECT_EQ(colour.Samples(), (Samples{1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}));
}

// The columns come from a single-precision accumulator whose sum is
// truncated before rounding, the rows from the rounded accumulator: a
// 10 x 10 image enlarged to 12 x 12 takes columns 0 0 1 2 3 4 4 4 5 6 7 8
// (never 9) and rows 0 0 1 2 3 4 5 5 6 7 8 9.
TEST(Resize, SinglePrecisionStepsDecideTheSamples)
{
    OpenImage image = Numbered(10, 10);
    ASSERT_EQ(image.Resize(12u, 12u, FILTER_NEAREST), 1);
    // The expected source column for each output column and source row for each output row; output
    // (x, y) must equal 10 × rows[y] + columns[x].
    const unsigned columns[] = {0, 0, 1, 2, 3, 4, 4, 4, 5, 6, 7, 8};
    const unsigned rows[] = {0, 0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9};
    const Samples out = image.Samples();
    for (unsigned y = 0; y < 12; ++y)
        for (unsigned x = 0; x < 12; ++x)
            ASSERT_EQ(out[y * 12 + x], 10 * rows[y] + columns[x]) << x << "," << y;
}

TEST(Resize, PlanarAndSixteenBitImages)
{
    // Planar samples come plane after plane: red 1–4, green 11–14, blue 21–24, each a 2 × 2 grid
    // stored row by row.
    OpenImage planar = OpenImage::Make(2, 2, 8, CM_RGB, IM_PLANAR,
                                       {1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24});
    ASSERT_EQ(planar.Resize(4u, 0u, FILTER_NEAREST), 1);
    ASSERT_EQ(planar.GetHeight(), 4u);
    const Samples out = planar.Samples();
    // The output is 4 × 4 pixels × 3 planes = 48 samples. The first 8 are the top two red rows,
    // both taken from source row 0. The last 8 are the bottom two blue rows, both taken from
    // source row 1.
    ASSERT_EQ(out.size(), 48u);
    EXPECT_EQ(Samples(out.begin(), out.begin() + 8), (Samples{1, 1, 2, 2, 1, 1, 2, 2}));
    EXPECT_EQ(Samples(out.begin() + 40, out.end()), (Samples{23, 23, 24, 24, 23, 23, 24, 24}));

    // Values above 255 show that whole 16-bit samples are copied per pixel.
    OpenImage deep = OpenImage::Make(2, 1, 16, CM_RGB, IM_PIXEL, {100, 200, 300, 400, 500, 600});
    ASSERT_EQ(deep.Resize(4u, 1u, FILTER_NEAREST), 1);
    EXPECT_EQ(deep.Samples(), (Samples{100, 200, 300, 100, 200, 300, 400, 500, 600, 400, 500, 600}));
}

TEST(Resize, SameSize)
{
    OpenImage image = Numbered(4, 2);
    void* buffer = image.GetImageBuffer();
    // A width of 4 with height 0 derives a height of 2 × 4 / 4 = 2. That is the current size, so
    // the buffer is kept.
    ASSERT_EQ(image.Resize(4u, 0u, FILTER_NEAREST), 1);
    EXPECT_EQ(image.GetImageBuffer(), buffer);
    ASSERT_EQ(image.Resize(4u, 2u, FILTER_NEAREST), 1);
    // An explicit equal size still allocates a new buffer; only the samples must stay the same.
    EXPECT_NE(image.GetImageBuffer(), buffer);
    EXPECT_EQ(image.Samples(), Numbered(4, 2).Samples());
}

TEST(Resize, RefusalsLeaveTheImageUnchanged)
{
    struct Case {
        const char* name;
        unsigned width, height;
        TFILTER filter;
    };
    OpenImage image = Numbered(8, 4);
    const Samples before = image.Samples();
    // Each case fails on one ground only. 642 mod 4 = 2. A width and height of 0 give no size. 4 ×
    // 0 is a valid size, so only filter value 1 is refused.
    for (const Case& c : {Case{"width not a multiple of 4", 642, 0, FILTER_NEAREST},
                          Case{"no size", 0, 0, FILTER_NEAREST},
                          Case{"unknown filter", 4, 0, static_cast<TFILTER>(1)}}) {
        EXPECT_EQ(image.Resize(c.width, c.height, c.filter), 0) << c.name;
        EXPECT_EQ(image.GetWidth(), 8u) << c.name;
    }
    // The float overload takes scale factors; a zero or negative factor is refused, and after all
    // the refusals the samples must be unchanged.
    EXPECT_EQ(image.Resize(0.0f, 1.0f, FILTER_NEAREST), 0);
    EXPECT_EQ(image.Resize(1.0f, -1.0f, FILTER_NEAREST), 0);
    EXPECT_EQ(image.Samples(), before);

    TIMAGEINFO d = {1002, 800, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_GRAY};
    OpenImage odd(d, 0.0f);
    EXPECT_EQ(odd.Resize(0.5f, 0.5f, FILTER_NEAREST), 0);  // asks for 501 x 400
    ASSERT_EQ(odd.Resize(1.0f, 0.5f, FILTER_NEAREST), 0);  // 1002 is no multiple of 4
    TIMAGEINFO e = {1000, 800, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_GRAY};
    OpenImage even(e, 0.0f);
    // 1000 × 0.5 = 500, a multiple of 4, and 800 × 0.25 = 200.
    ASSERT_EQ(even.Resize(0.5f, 0.25f, FILTER_NEAREST), 1);
    EXPECT_EQ(even.GetWidth(), 500u);
    EXPECT_EQ(even.GetHeight(), 200u);
}

TEST(Flop, ReversesRowsAndKeepsOrientation)
{
    OpenImage image = OpenImage::Make(2, 3, 8, CM_GRAY, IM_PIXEL, {1, 2, 3, 4, 5, 6});
    image.SetOrientation(OR_BOTTOMLEFT);
    // Rows 1 2 | 3 4 | 5 6 become 5 6 | 3 4 | 1 2, and the recorded orientation is not changed.
    ASSERT_EQ(image.Flop(), 1);
    EXPECT_EQ(image.Samples(), (Samples{5, 6, 3, 4, 1, 2}));
    EXPECT_EQ(image.GetOrientation(), OR_BOTTOMLEFT);

    OpenImage planar = OpenImage::Make(1, 2, 8, CM_RGB, IM_PLANAR, {1, 2, 3, 4, 5, 6});
    // A planar image and an empty image are both refused with 0.
    EXPECT_EQ(planar.Flop(), 0);
    EXPECT_EQ(OpenImage().Flop(), 0);
}

// The rows of samples bottom to top.
Samples ReversedRows(const Samples& samples, size_t rowSamples)
{
    Samples reversed;
    // row-- > 0 tests before decrementing, so the body sees rows count − 1 down to 0; samples past
    // the last whole row are dropped.
    for (size_t row = samples.size() / rowSamples; row-- > 0;)
        reversed.insert(reversed.end(), samples.begin() + static_cast<ptrdiff_t>(row * rowSamples),
                        samples.begin() + static_cast<ptrdiff_t>((row + 1) * rowSamples));
    return reversed;
}

// An owned buffer is reversed in place; a wrapped caller's buffer is left as
// it was and the image gets a new owned one. Rows longer than the in-place
// exchange's block, odd and even heights, both depths.
TEST(Flop, OwnedBuffersInPlaceWrappedOnesIntoANewBuffer)
{
    struct Layout {
        unsigned width, height, depth;
        TCOLORMODEL model;
    };
    const Layout layouts[] = {
        {2, 3, 8, CM_GRAY}, {3, 1, 8, CM_RGB}, {1500, 4, 8, CM_BGRA}, {1025, 5, 16, CM_RGB}, {1100, 7, 8, CM_BGR},
    };
    for (const Layout& l : layouts) {
        // Only gray, BGRA and three-channel models appear in the layouts, so the model alone gives
        // the channel count.
        const unsigned channels = l.model == CM_GRAY ? 1 : (l.model == CM_BGRA ? 4 : 3);
        const size_t rowSamples = static_cast<size_t>(l.width) * channels;
        Samples samples(rowSamples * l.height);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<unsigned>(i * 7919 % (l.depth == 8 ? 251 : 65521));
        const Samples expected = ReversedRows(samples, rowSamples);
        const std::string name = std::to_string(l.width) + "x" + std::to_string(l.height) + "x" +
                                 std::to_string(channels) + " at " + std::to_string(l.depth);

        OpenImage owned = OpenImage::Make(l.width, l.height, l.depth, l.model, IM_PIXEL, samples);
        const void* ownedBuffer = owned.GetImageBuffer();
        ASSERT_EQ(owned.Flop(), 1) << name;
        EXPECT_EQ(owned.GetImageBuffer(), ownedBuffer) << name;
        EXPECT_EQ(owned.External(), 0) << name;
        EXPECT_EQ(owned.Samples(), expected) << name;

        OpenImage original = OpenImage::Make(l.width, l.height, l.depth, l.model, IM_PIXEL, samples);
        // The caller's bytes are copied from an owned image of the same description, so they have
        // exactly the size and layout the library uses for it.
        std::vector<uint8_t> callers(original.GetBufferByteSize());
        std::memcpy(callers.data(), original.GetImageBuffer(), callers.size());
        const std::vector<uint8_t> before = callers;
        TIMAGEINFO d = {l.width, l.height, l.depth, FF_NONE, IM_PIXEL, OR_BOTTOMLEFT, l.model};
        OpenImage wrapped(d, static_cast<void*>(callers.data()));
        ASSERT_EQ(wrapped.Flop(), 1) << name;
        // The wrapped image must end up owning a different buffer, and the caller's vector must
        // stay byte for byte as it was.
        EXPECT_NE(wrapped.GetImageBuffer(), callers.data()) << name;
        EXPECT_EQ(wrapped.External(), 0) << name;
        EXPECT_EQ(wrapped.Samples(), expected) << name;
        EXPECT_EQ(callers, before) << name;
    }
}

}  // namespace
