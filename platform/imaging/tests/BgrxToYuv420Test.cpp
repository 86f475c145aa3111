// BGRX to YUV 4:2:0: the vector and scalar kernels give the same bytes, both
// follow the BT.601 limited-range formula and agree with libswscale, and row
// order, odd heights and plane strides are honoured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "imaging/BgrxToYuv420.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace im = platform::imaging;

namespace {

// Fill value for every output plane's row padding; GuardsIntact reports a failure if any padding
// byte no longer holds it after a conversion.
constexpr uint8_t kGuard = 0xA5;
// Source rows and plane rows are padded by this many bytes, to show that
// strides are followed and nothing is written past a row.
constexpr int kPadding = 12;

// Fields are in red, green, blue order, while Picture stores each pixel as blue, green, red, then
// an unused byte.
struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

using PixelFunction = std::function<Rgb(int x, int y)>;

// A BGRX picture stored top row first, rows padded; the unused byte of each
// pixel is random, since the conversion must ignore it.
struct Picture {
    // The stride is four bytes a pixel plus the padding, so a width of 2 gives a stride of 20 and
    // 20 * height bytes. The pixel function is called exactly once per pixel, row by row from the
    // top, which is what makes Noise's colours depend only on its seed and the size.
    Picture(int width, int height, const PixelFunction& pixel)
        : width(width), height(height), stride(width * 4 + kPadding), bytes(static_cast<size_t>(stride) * height)
    {
        // A fixed seed gives the same unused bytes for the same size on every run, so failures
        // repeat.
        std::mt19937 random(7);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb rgb = pixel(x, y);
                // Pixel (x, y) starts at y * stride + 4x; the padding at the end of each row is
                // left zero.
                uint8_t* p = &bytes[static_cast<size_t>(y) * stride + 4 * x];
                p[0] = rgb.blue;
                p[1] = rgb.green;
                p[2] = rgb.red;
                p[3] = static_cast<uint8_t>(random());
            }
    }

    // The same picture stored bottom row first.
    std::vector<uint8_t> BottomUp() const
    {
        // Whole strides are copied, padding included, so stored row height - 1 - y equals top-down
        // row y byte for byte.
        std::vector<uint8_t> flipped(bytes.size());
        for (int y = 0; y < height; ++y)
            std::memcpy(&flipped[static_cast<size_t>(height - 1 - y) * stride], &bytes[static_cast<size_t>(y) * stride],
                        static_cast<size_t>(stride));
        return flipped;
    }

    // Aggregate order is data, stride, width, height; BottomUpRowsGiveTheSamePlanes passes a
    // negative stride in the same slot.
    im::BgrxPicture TopDownView() const { return {bytes.data(), stride, width, height}; }

    // The pointer is to the blue byte, so callers read red at p[2] and blue at p[0].
    const uint8_t* Pixel(int x, int y) const { return &bytes[static_cast<size_t>(y) * stride + 4 * x]; }

    int width;
    int height;
    int stride;
    std::vector<uint8_t> bytes;
};

// Output planes whose row padding is filled with a guard value.
struct Planes {
    // For 34 x 9 the strides are 46 and 29, with 5 chroma rows. v is built as a copy of u, which
    // relies on u being declared, and so initialised, before v. Chroma width is width / 2, and
    // every width used here is even.
    Planes(int width, int height)
        : width(width), height(height), yStride(width + kPadding), cStride(width / 2 + kPadding),
          y(static_cast<size_t>(yStride) * height, kGuard), u(static_cast<size_t>(cStride) * ChromaRows(), kGuard),
          v(u)
    {
    }

    // Rounds up, so an odd height such as 9 gives 5 chroma rows, the last one for the lone final
    // picture row.
    int ChromaRows() const { return (height + 1) / 2; }
    // Order is Y, U, V pointers, then the Y, U and V strides; U and V share one stride.
    im::Yuv420Planes View() { return {y.data(), u.data(), v.data(), yStride, cStride, cStride}; }
    // Indexed by column, then plane row; the chroma accessors below take chroma coordinates, i.e.
    // half the picture's.
    uint8_t Y(int x, int row) const { return y[static_cast<size_t>(row) * yStride + x]; }
    uint8_t U(int x, int row) const { return u[static_cast<size_t>(row) * cStride + x]; }
    uint8_t V(int x, int row) const { return v[static_cast<size_t>(row) * cStride + x]; }

    // Only the padding columns of each plane are checked; the vectors hold exactly stride * rows
    // bytes, so there is nothing after the last row to check.
    bool GuardsIntact() const
    {
        return PaddingIntact(y, yStride, width, height) && PaddingIntact(u, cStride, width / 2, ChromaRows()) &&
               PaddingIntact(v, cStride, width / 2, ChromaRows());
    }

    // Scans columns from used up to stride in each of rows rows and stops at the first byte that
    // is not kGuard; the used columns are ignored.
    static bool PaddingIntact(const std::vector<uint8_t>& plane, int stride, int used, int rows)
    {
        for (int row = 0; row < rows; ++row)
            for (int x = used; x < stride; ++x)
                if (plane[static_cast<size_t>(row) * stride + x] != kGuard)
                    return false;
        return true;
    }

    int width;
    int height;
    int yStride;
    int cStride;
    std::vector<uint8_t> y;
    std::vector<uint8_t> u;
    std::vector<uint8_t> v;
};

// Each call allocates fresh guarded planes sized to the picture, so no result can carry bytes from
// an earlier conversion.
Planes Convert(const im::BgrxPicture& picture, im::BgrxRowPairKernel kernel)
{
    Planes planes(picture.width, picture.height);
    im::BgrxToYuv420(picture, planes.View(), kernel);
    return planes;
}

// Looks up the row-pair kernel for set and converts the top-down view, so tests of kernel sets
// never touch the negative-stride path.
Planes Convert(const Picture& picture, im::KernelSet set)
{
    return Convert(picture.TopDownView(), im::BgrxToYuv420Kernel(set));
}

// The generator sits behind a shared_ptr so every copy of the returned std::function draws from
// one sequence; each call takes one 32-bit draw and uses its three low bytes as red, green and
// blue.
PixelFunction Noise(unsigned seed)
{
    auto random = std::make_shared<std::mt19937>(seed);
    return [random](int, int) {
        const uint32_t value = (*random)();
        return Rgb{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16)};
    };
}

// Smooth ramps in all three channels, as in photographs and rendered frames.
PixelFunction Gradient(int width, int height)
{
    // Each ramp stays below 255 inside the picture: with width 320, x = 319 gives 319 * 255 / 320
    // = 254.
    return [width, height](int x, int y) {
        return Rgb{static_cast<uint8_t>(x * 255 / width), static_cast<uint8_t>(y * 255 / height),
                   static_cast<uint8_t>((x + y) * 255 / (width + height))};
    };
}

// BT.601 limited range in floating point, for one colour (an average may
// have fractions).
struct Yuv {
    // Doubles, since expected chroma comes from averaged colours and the comparison keeps
    // fractions.
    double y;
    double u;
    double v;
};

// Worked value: pure blue has luma 0.114 * 255 = 29.07, so U = 128 + 224 / 255 * 225.93 / 1.772 =
// 240 and Y = 16 + 219 / 255 * 29.07 = 41, the values in the known-colours table; white gives Y =
// 235, black Y = 16.
Yuv Reference(double red, double green, double blue)
{
    const double luma = 0.299 * red + 0.587 * green + 0.114 * blue;
    return {16.0 + 219.0 / 255.0 * luma, 128.0 + 224.0 / 255.0 * (blue - luma) / 1.772,
            128.0 + 224.0 / 255.0 * (red - luma) / 1.402};
}

// Half a step of rounding, plus what weights of 15 fractional bits may add.
constexpr double kRounding = 0.5 + 0.02;

// Formats a size as "34x9" for failure messages.
std::string Size(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// Whole plane vectors are compared, padding included, so a kernel that wrote into padding would
// differ from the scalar bytes as well.
TEST(BgrxToYuv420, VectorKernelsGiveTheScalarKernelsBytes)
{
    // Widths around the vector steps of 8 and 16 pixels, heights odd and even.
    const int widths[] = {2, 14, 16, 18, 30, 32, 34, 48, 66, 1922};
    const int heights[] = {1, 2, 3, 8, 9};
    // Advances once per size, so every width and height combination gets different noise.
    unsigned seed = 1;
    for (int width : widths)
        for (int height : heights) {
            const Picture picture(width, height, Noise(seed++));
            // Converted once per size and compared against each set reported available.
            const Planes scalar = Convert(picture, im::KernelSet::Scalar);
            for (im::KernelSet set : im::AvailableKernelSets()) {
                const Planes vector = Convert(picture, set);
                EXPECT_EQ(vector.y, scalar.y) << im::KernelSetName(set) << " " << Size(width, height);
                EXPECT_EQ(vector.u, scalar.u) << im::KernelSetName(set) << " " << Size(width, height);
                EXPECT_EQ(vector.v, scalar.v) << im::KernelSetName(set) << " " << Size(width, height);
            }
        }
}

// Grey 128 shows the rounding: 16 + 219 / 255 * 128 = 125.93, which the table expects to round to
// 126.
TEST(BgrxToYuv420, KnownColoursTakeTheirStudioRangeValues)
{
    struct Case {
        const char* name;
        Rgb rgb;
        uint8_t y, u, v;
    };
    const Case cases[] = {
        {"black", {0, 0, 0}, 16, 128, 128},       {"white", {255, 255, 255}, 235, 128, 128},
        {"grey", {128, 128, 128}, 126, 128, 128}, {"red", {255, 0, 0}, 81, 90, 240},
        {"green", {0, 255, 0}, 145, 54, 34},      {"blue", {0, 0, 255}, 41, 240, 110},
        {"yellow", {255, 255, 0}, 210, 16, 146},
    };
    for (const Case& c : cases) {
        // A uniform 32 x 2 picture has one chroma row of 16 samples, all of which must equal the
        // colour's own chroma.
        const Picture picture(32, 2, [&](int, int) { return c.rgb; });
        const Planes planes = Convert(picture, im::ChosenKernelSet());
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(planes.Y(x, 0), c.y) << c.name;
            EXPECT_EQ(planes.Y(x, 1), c.y) << c.name;
        }
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(planes.U(x, 0), c.u) << c.name;
            EXPECT_EQ(planes.V(x, 0), c.v) << c.name;
        }
    }
}

// Luma per pixel, chroma from each 2x2 block's average colour (the lone row
// of an odd height averages its two pixels), all within rounding of the
// formula; nothing written outside the planes.
TEST(BgrxToYuv420, FollowsTheFormulaForEveryPixelAndBlock)
{
    // 34 x 9 has an odd height and a width off every multiple of 8 and 16; 2 x 1 is a single
    // chroma block built from one row.
    const struct {
        int width;
        int height;
    } sizes[] = {{34, 9}, {64, 16}, {2, 1}};
    for (const auto& size : sizes) {
        const Picture picture(size.width, size.height, Noise(size.width));
        const Planes planes = Convert(picture, im::ChosenKernelSet());
        // Guards are checked before the values, so a write past a row is reported even if every
        // value is right.
        EXPECT_TRUE(planes.GuardsIntact()) << Size(size.width, size.height);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const uint8_t* p = picture.Pixel(x, y);
                EXPECT_NEAR(planes.Y(x, y), Reference(p[2], p[1], p[0]).y, kRounding) << x << "," << y;
            }
        for (int y = 0; y < size.height; y += 2)
            for (int x = 0; x < size.width; x += 2) {
                // On the final row of an odd height, below equals y (height 9, y 8 gives min(9, 8)
                // = 8), so the block counts each of its two pixels twice and the average is
                // theirs.
                const int below = std::min(y + 1, size.height - 1);
                const uint8_t* block[4] = {picture.Pixel(x, y), picture.Pixel(x + 1, y), picture.Pixel(x, below),
                                           picture.Pixel(x + 1, below)};
                // Sums are indexed by byte order: sum[0] is blue and sum[2] red, hence the
                // reversed arguments below.
                double sum[3] = {};
                for (const uint8_t* p : block)
                    for (int channel = 0; channel < 3; ++channel)
                        sum[channel] += p[channel];
                const Yuv expected = Reference(sum[2] / 4, sum[1] / 4, sum[0] / 4);
                EXPECT_NEAR(planes.U(x / 2, y / 2), expected.u, kRounding) << x << "," << y;
                EXPECT_NEAR(planes.V(x / 2, y / 2), expected.v, kRounding) << x << "," << y;
            }
    }
}

TEST(BgrxToYuv420, BottomUpRowsGiveTheSamePlanes)
{
    for (int height : {6, 7}) {
        const Picture picture(40, height, Noise(static_cast<unsigned>(height)));
        const std::vector<uint8_t> flipped = picture.BottomUp();
        // The data pointer is set to the last stored row, which holds the picture's top row, and
        // the stride is negated, so each step moves one stored row back.
        const im::BgrxPicture bottomUp{flipped.data() + static_cast<size_t>(picture.stride) * (height - 1),
                                       -picture.stride, picture.width, height};
        // One kernel is used for both orders, so any difference comes from row order alone.
        const im::BgrxRowPairKernel kernel = im::BgrxToYuv420Kernel(im::ChosenKernelSet());
        const Planes expected = Convert(picture.TopDownView(), kernel);
        const Planes planes = Convert(bottomUp, kernel);
        EXPECT_EQ(planes.y, expected.y) << "height " << height;
        EXPECT_EQ(planes.u, expected.u) << "height " << height;
        EXPECT_EQ(planes.v, expected.v) << "height " << height;
    }
}

// libswscale's own conversion of the same picture, as the media writer made
// it before it had this kernel.
Planes SwscaleConvert(const Picture& picture)
{
    Planes planes(picture.width, picture.height);
    // BGR0 matches the Picture's blue, green, red, unused byte layout. Source and target sizes are
    // equal, so the bilinear flag does no resampling.
    SwsContext* context = sws_getContext(picture.width, picture.height, AV_PIX_FMT_BGR0, picture.width,
                                         picture.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // A failure is recorded, but the guard-filled planes are still returned, so the comparisons
    // that follow fail as well instead of reading a null context.
    EXPECT_NE(context, nullptr);
    if (!context)
        return planes;
    const uint8_t* source[1] = {picture.bytes.data()};
    const int sourceStride[1] = {picture.stride};
    uint8_t* target[3] = {planes.y.data(), planes.u.data(), planes.v.data()};
    // The same strides the kernel gets, so both results put their rows at the same offsets.
    const int targetStride[3] = {planes.yStride, planes.cStride, planes.cStride};
    sws_scale(context, source, sourceStride, 0, picture.height, target, targetStride);
    sws_freeContext(context);
    return planes;
}

// Both planes come from Planes of the same size, so b is as long as a. The uint8_t difference is
// promoted to int, so std::abs sees negative values.
int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

// A smooth gradient is used because the tolerance of one step is meant for smooth content.
TEST(BgrxToYuv420, AgreesWithSwscaleWithinOne)
{
    const int width = 320;
    const int height = 240;
    const Picture picture(width, height, Gradient(width, height));
    const Planes planes = Convert(picture, im::ChosenKernelSet());
    const Planes reference = SwscaleConvert(picture);
    EXPECT_LE(LargestDifference(planes.y, reference.y), 1);
    EXPECT_LE(LargestDifference(planes.u, reference.u), 1);
    EXPECT_LE(LargestDifference(planes.v, reference.v), 1);
}

// Set to anything other than empty or "0": "1" turns a switch on, "0" or an empty value leaves it
// off.
bool Switched(const char* name)
{
    const char* value = std::getenv(name);
    return value && std::string(value) != "" && std::string(value) != "0";
}

TEST(KernelChoice, SwitchesForceTheScalarOrCapAtTheSse2Kernels)
{
    // Mirrors the selection rule: the scalar switch wins over the SSE2 one, and the SSE2 one only
    // lowers a widest set that ranks above Sse2.
    im::KernelSet expected = im::WidestKernelSet();
    if (Switched("STROBIX_SCALAR"))
        expected = im::KernelSet::Scalar;
    else if (Switched("STROBIX_SSE2") && expected > im::KernelSet::Sse2)
        expected = im::KernelSet::Sse2;
    EXPECT_EQ(im::ChosenKernelSet(), expected);
    EXPECT_TRUE(im::KernelSetAvailable(im::ChosenKernelSet()));
}

}  // namespace
