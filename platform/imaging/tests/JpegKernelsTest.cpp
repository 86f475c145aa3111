// The JPEG block kernels: every version of a vector kernel gives the plain
// version's bytes on random input of awkward sizes, and each kernel agrees
// with its formula computed in floating point (within the rounding the
// integer form allows); Huffman coding round-trips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "imaging/JpegBlock.h"
#include "imaging/JpegColor.h"
#include "imaging/JpegFdct.h"
#include "imaging/JpegHuffmanDecode.h"
#include "imaging/JpegHuffmanEncode.h"
#include "imaging/JpegIdct.h"
#include "imaging/JpegSampleDown.h"
#include "imaging/JpegStandardTables.h"
#include "imaging/JpegUpsample.h"

namespace im = platform::imaging;

namespace {

std::vector<uint8_t> RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

template <typename Kernel>
std::vector<Kernel> Versions(Kernel (*lookup)(im::KernelSet))
{
    std::vector<Kernel> versions;
    for (im::KernelSet set : im::AvailableKernelSets())
        versions.push_back(lookup(set));
    return versions;
}

// The exact inverse transform of a dequantised block, level-shifted and
// clamped.
std::vector<double> ExactInverse(const int16_t* block, const uint16_t* quant)
{
    std::vector<double> samples(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            double sum = 0;
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u) {
                    const double cu = u ? 1 : std::sqrt(0.5), cv = v ? 1 : std::sqrt(0.5);
                    sum += cu * cv * block[v * 8 + u] * quant[v * 8 + u] * std::cos((2 * x + 1) * u * M_PI / 16) *
                           std::cos((2 * y + 1) * v * M_PI / 16);
                }
            samples[y * 8 + x] = std::clamp(sum / 4 + 128, 0.0, 255.0);
        }
    return samples;
}

TEST(JpegIdct, VersionsAgreeAndFollowTheExactTransform)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        int16_t block[64] = {};
        uint16_t quant[64];
        // Sparse blocks like real ones, and dense ones; steps from 1 to 64.
        const int terms = round % 3 == 0 ? 64 : 1 + round % 10;
        for (int i = 0; i < 64; ++i)
            quant[i] = static_cast<uint16_t>(1 + random() % 64);
        for (int i = 0; i < terms; ++i) {
            const int k = i == 0 ? 0 : static_cast<int>(random() % 64);
            block[k] = static_cast<int16_t>(static_cast<int>(random() % 2048) / quant[k] - 1024 / quant[k]);
        }
        const std::vector<double> exact = ExactInverse(block, quant);
        std::vector<uint8_t> first;
        for (im::IdctKernel kernel : Versions(im::DctQuantInv8x8Kernel)) {
            std::vector<uint8_t> out(8 * 11, 0xA5);  // rows 11 bytes apart
            kernel(block, quant, out.data(), 11);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_NEAR(out[y * 11 + x], exact[y * 8 + x], 1.01) << "round " << round;
            for (int y = 0; y < 8; ++y)
                ASSERT_EQ(out[y * 11 + 9], 0xA5) << "wrote past the row";
            if (first.empty())
                first = out;
            ASSERT_EQ(out, first) << "round " << round;
        }
    }
}

// Every version of the inverse DCT gives the same samples for block with
// the steps quant; where names the case in a failure.
void ExpectIdctVersionsAgree(const int16_t* block, const uint16_t* quant, const std::string& where)
{
    std::vector<uint8_t> first;
    for (im::IdctKernel kernel : Versions(im::DctQuantInv8x8Kernel)) {
        std::vector<uint8_t> out(64);
        kernel(block, quant, out.data(), 8);
        if (first.empty())
            first = out;
        ASSERT_EQ(out, first) << where;
    }
}

// Damaged files can give any coefficients and 16-bit tables any steps: the
// versions still agree, since all wrap in the same 32-bit arithmetic.
TEST(JpegIdct, VersionsAgreeOnAnyCoefficientsAndSteps)
{
    std::mt19937 random(12);
    for (int round = 0; round < 200; ++round) {
        int16_t block[64];
        uint16_t quant[64];
        // Steps of any size, of 2^15 and more, and steps of 1 with inputs
        // near the limits of 16 bits.
        for (int i = 0; i < 64; ++i) {
            block[i] = static_cast<int16_t>(round % 3 == 2 ? random() % 32768 - 16384 : random());
            quant[i] = static_cast<uint16_t>(round % 3 == 0 ? random() : round % 3 == 1 ? 32768 + random() % 32768 : 1);
        }
        ExpectIdctVersionsAgree(block, quant, "round " + std::to_string(round));
    }
}

// The vector versions take 16-bit words while a block's dequantised values,
// and the first pass's outputs, stay within +-2^14, and 32-bit lanes
// otherwise: blocks on either side of both limits give the plain samples.
TEST(JpegIdct, VersionsAgreeAroundTheWordFormsLimits)
{
    const auto agree = [](const int16_t* block, const uint16_t* quant, const char* what, int at) {
        ExpectIdctVersionsAgree(block, quant, what + (" " + std::to_string(at)));
    };
    // One AC coefficient whose product lies on either side of a limit, at
    // every position; steps of 2^15 and more with small coefficients.
    struct Product {
        int16_t coefficient;
        uint16_t step;
    };
    const Product products[] = {{16383, 1}, {16384, 1}, {-16384, 1}, {-16385, 1}, {8192, 2},   {-8192, 2},
                                {-8193, 2}, {1, 32768}, {-1, 65535}, {2, 40000}, {127, 129}, {-128, 128}};
    for (const Product& product : products)
        for (int k = 1; k < 64; ++k) {
            int16_t block[64] = {-300};
            uint16_t quant[64];
            std::fill(std::begin(quant), std::end(quant), uint16_t{3});
            block[k] = product.coefficient;
            quant[k] = product.step;
            agree(block, quant, "position", k);
        }
    // Dense blocks of step 1 whose first pass's outputs reach past 2^14 in
    // some blocks and not in others.
    std::mt19937 random(13);
    for (const int magnitude : {1024, 2048, 4096, 8192, 16383}) {
        for (int round = 0; round < 100; ++round) {
            int16_t block[64];
            uint16_t quant[64];
            for (int i = 0; i < 64; ++i) {
                block[i] = static_cast<int16_t>(static_cast<int>(random() % (2 * magnitude + 1)) - magnitude);
                quant[i] = 1;
            }
            agree(block, quant, "magnitude", magnitude);
        }
    }
}

TEST(JpegColor, YCbCrVersionsAgreeAndFollowTheFormula)
{
    for (int width : {0, 1, 7, 15, 16, 17, 31, 33, 49, 64, 100, 1920}) {
        const std::vector<uint8_t> y = RandomBytes(width, 1), cb = RandomBytes(width, 2), cr = RandomBytes(width, 3);
        for (im::JpegPixelOrder order : {im::JpegPixelOrder::Bgr, im::JpegPixelOrder::Rgb}) {
            std::vector<uint8_t> first;
            for (im::YCbCrRowKernel kernel : Versions(im::YCbCrToPixelsRowKernel)) {
                std::vector<uint8_t> out(3 * width + 16, 0xA5);
                kernel(y.data(), cb.data(), cr.data(), out.data(), width, order);
                for (int x = 0; x < width; ++x) {
                    const double r = y[x] + 1.402 * (cr[x] - 128);
                    const double g = y[x] - 0.34414 * (cb[x] - 128) - 0.71414 * (cr[x] - 128);
                    const double b = y[x] + 1.772 * (cb[x] - 128);
                    const double rgb[3] = {r, g, b};
                    for (int c = 0; c < 3; ++c) {
                        const int at = order == im::JpegPixelOrder::Rgb ? c : 2 - c;
                        ASSERT_NEAR(out[3 * x + at], std::clamp(rgb[c], 0.0, 255.0), 0.51) << width << " " << x;
                    }
                }
                ASSERT_EQ(out[3 * width], 0xA5) << "wrote past the row";
                if (first.empty())
                    first = out;
                ASSERT_EQ(out, first) << "width " << width;
            }
        }
    }
}

TEST(JpegColor, PixelsToYCbCrVersionsAgreeAndFollowTheFormula)
{
    for (int width : {0, 1, 15, 16, 17, 31, 32, 33, 1920}) {
        const std::vector<uint8_t> in = RandomBytes(3 * width, 9);
        for (im::JpegPixelOrder order : {im::JpegPixelOrder::Bgr, im::JpegPixelOrder::Rgb}) {
            std::vector<uint8_t> first;
            for (im::PixelsRowKernel kernel : Versions(im::PixelsToYCbCrRowKernel)) {
                std::vector<uint8_t> planes(3 * (width + 1), 0xA5);
                uint8_t* y = planes.data();
                uint8_t* cb = y + width + 1;
                uint8_t* cr = cb + width + 1;
                kernel(in.data(), order, y, cb, cr, width);
                for (int x = 0; x < width; ++x) {
                    const int r = in[3 * x + (order == im::JpegPixelOrder::Rgb ? 0 : 2)], g = in[3 * x + 1],
                              b = in[3 * x + (order == im::JpegPixelOrder::Rgb ? 2 : 0)];
                    ASSERT_NEAR(y[x], 0.299 * r + 0.587 * g + 0.114 * b, 0.51);
                    ASSERT_NEAR(cb[x], -0.16874 * r - 0.33126 * g + 0.5 * b + 128, 0.51);
                    ASSERT_NEAR(cr[x], 0.5 * r - 0.41869 * g - 0.08131 * b + 128, 0.51);
                }
                ASSERT_EQ(y[width], 0xA5) << "wrote past the row";
                if (first.empty())
                    first = planes;
                ASSERT_EQ(planes, first) << "width " << width;
            }
        }
    }
}

// The triangle filter: 9/16 of the sample itself, 3/16 of each of its two
// nearer neighbours (across and along the row), 1/16 of the diagonal one,
// the edges repeating the last sample.
// YCCK is YCbCr of the inverted C, M, Y, with K as it is: both ways, every
// version gives the plain one's bytes, which follow the formula.
TEST(JpegColor, CmykAndYcckVersionsAgreeAndFollowTheFormula)
{
    for (int width : {0, 1, 15, 16, 17, 33, 100, 1920}) {
        const std::vector<uint8_t> y = RandomBytes(width, 4), cb = RandomBytes(width, 5), cr = RandomBytes(width, 6),
                                   k = RandomBytes(width, 7), cmyk = RandomBytes(4 * width, 8);
        std::vector<uint8_t> rgb(3 * width + 1);
        im::YCbCrToPixelsRowKernel(im::KernelSet::Scalar)(y.data(), cb.data(), cr.data(), rgb.data(), width,
                                                         im::JpegPixelOrder::Rgb);
        for (im::YcckRowKernel kernel : Versions(im::YcckToCmykRowKernel)) {
            std::vector<uint8_t> out(4 * width + 1, 0xA5);
            kernel(y.data(), cb.data(), cr.data(), k.data(), out.data(), width);
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(out[4 * x + c], 255 - rgb[3 * x + c]) << "width " << width << " at " << x;
                ASSERT_EQ(out[4 * x + 3], k[x]);
            }
            ASSERT_EQ(out[4 * width], 0xA5) << "wrote past the row";
        }
        std::vector<uint8_t> first;
        for (im::CmykRowKernel kernel : Versions(im::CmykToYcckRowKernel)) {
            std::vector<uint8_t> planes(4 * (width + 1), 0xA5);
            uint8_t* out[4] = {planes.data(), planes.data() + width + 1, planes.data() + 2 * (width + 1),
                               planes.data() + 3 * (width + 1)};
            kernel(cmyk.data(), out[0], out[1], out[2], out[3], width);
            for (int x = 0; x < width; ++x) {
                const int r = 255 - cmyk[4 * x], g = 255 - cmyk[4 * x + 1], b = 255 - cmyk[4 * x + 2];
                ASSERT_NEAR(out[0][x], 0.299 * r + 0.587 * g + 0.114 * b, 0.51);
                ASSERT_NEAR(out[1][x], -0.16874 * r - 0.33126 * g + 0.5 * b + 128, 0.51);
                ASSERT_NEAR(out[2][x], 0.5 * r - 0.41869 * g - 0.08131 * b + 128, 0.51);
                ASSERT_EQ(out[3][x], cmyk[4 * x + 3]);
            }
            for (uint8_t* plane : out)
                ASSERT_EQ(plane[width], 0xA5) << "wrote past the row";
            if (first.empty())
                first = planes;
            ASSERT_EQ(planes, first) << "width " << width;
        }
    }
}

// Grey repeated into three channels, and the luma of pixels of either order.
TEST(JpegColor, GreyVersionsAgreeAndFollowTheFormula)
{
    for (int width : {0, 1, 15, 16, 17, 33, 1920}) {
        const std::vector<uint8_t> grey = RandomBytes(width, 10), in = RandomBytes(3 * width, 11);
        for (im::GreyRowKernel kernel : Versions(im::GreyToPixelsRowKernel)) {
            std::vector<uint8_t> out(3 * width + 1, 0xA5);
            kernel(grey.data(), out.data(), width);
            for (int x = 0; x < 3 * width; ++x)
                ASSERT_EQ(out[x], grey[x / 3]) << "width " << width << " at " << x;
            ASSERT_EQ(out[3 * width], 0xA5) << "wrote past the row";
        }
        for (im::JpegPixelOrder order : {im::JpegPixelOrder::Bgr, im::JpegPixelOrder::Rgb}) {
            std::vector<uint8_t> first;
            for (im::PixelsGreyKernel kernel : Versions(im::PixelsToGreyRowKernel)) {
                std::vector<uint8_t> out(width + 1, 0xA5);
                kernel(in.data(), order, out.data(), width);
                for (int x = 0; x < width; ++x) {
                    const bool rgb = order == im::JpegPixelOrder::Rgb;
                    const int r = in[3 * x + (rgb ? 0 : 2)], g = in[3 * x + 1], b = in[3 * x + (rgb ? 2 : 0)];
                    ASSERT_NEAR(out[x], 0.299 * r + 0.587 * g + 0.114 * b, 0.51) << "width " << width;
                }
                ASSERT_EQ(out[width], 0xA5) << "wrote past the row";
                if (first.empty())
                    first = out;
                ASSERT_EQ(out, first) << "width " << width;
            }
        }
    }
}

// Planes interleaved into pixels and split back, for every plane count.
TEST(JpegColor, PlaneVersionsInterleaveAndSplit)
{
    for (int width : {0, 1, 15, 16, 17, 33, 1920})
        for (int count = 1; count <= 4; ++count) {
            std::vector<std::vector<uint8_t>> planes;
            for (int c = 0; c < count; ++c)
                planes.push_back(RandomBytes(width, 20 + c));
            const uint8_t* in[4] = {};
            for (int c = 0; c < count; ++c)
                in[c] = planes[c].data();
            for (im::PlanesRowKernel kernel : Versions(im::PlanesToPixelsRowKernel)) {
                std::vector<uint8_t> pixels(count * width + 1, 0xA5);
                kernel(in, count, pixels.data(), width);
                for (int x = 0; x < count * width; ++x)
                    ASSERT_EQ(pixels[x], planes[x % count][x / count]) << count << " planes, width " << width;
                ASSERT_EQ(pixels[count * width], 0xA5) << "wrote past the row";
                for (im::PixelsPlanesKernel split : Versions(im::PixelsToPlanesRowKernel)) {
                    std::vector<std::vector<uint8_t>> back(count, std::vector<uint8_t>(width + 1, 0xA5));
                    uint8_t* out[4] = {};
                    for (int c = 0; c < count; ++c)
                        out[c] = back[c].data();
                    split(pixels.data(), count, out, width);
                    for (int c = 0; c < count; ++c) {
                        ASSERT_EQ(back[c][width], 0xA5) << "wrote past the row";
                        back[c].pop_back();
                        ASSERT_EQ(back[c], planes[c]) << count << " planes, width " << width;
                    }
                }
            }
        }
}

TEST(JpegUpsample, H2V2VersionsAgreeAndFollowTheTriangleFilter)
{
    for (int width = 1; width <= 70; ++width) {
        const std::vector<uint8_t> near = RandomBytes(width, width), far = RandomBytes(width, width + 100);
        std::vector<uint8_t> first;
        for (im::H2V2RowKernel kernel : Versions(im::SampleUpH2V2Kernel)) {
            std::vector<uint8_t> out(2 * width + 32, 0xA5);
            kernel(near.data(), far.data(), width, out.data());
            for (int x = 0; x < 2 * width && width > 2; ++x) {
                const int here = x / 2, side = std::clamp(x % 2 ? here + 1 : here - 1, 0, width - 1);
                const double value = (9.0 * near[here] + 3.0 * near[side] + 3.0 * far[here] + far[side]) / 16;
                ASSERT_NEAR(out[x], value, 0.51) << "width " << width << " at " << x;
            }
            ASSERT_EQ(out[2 * width], 0xA5) << "wrote past the row";
            if (first.empty())
                first = out;
            ASSERT_EQ(out, first) << "width " << width;
        }
    }
}

// Box averages of each pair (or 2 x 2 block), rounded down and up by turns
// (the bias 0, 1 for pairs and 1, 2 for blocks); widths around the vector
// steps of 16 and 32 outputs.
TEST(JpegSampleDown, VersionsAgreeAndAverageWithAlternatingRounding)
{
    for (int width : {0, 1, 15, 16, 17, 31, 32, 33, 47, 64, 65, 960}) {
        const std::vector<uint8_t> upper = RandomBytes(2 * width, width), lower = RandomBytes(2 * width, width + 7);
        for (im::H2V1DownKernel kernel : Versions(im::SampleDownH2V1Kernel)) {
            std::vector<uint8_t> out(width + 1, 0xA5);
            kernel(upper.data(), width, out.data());
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(out[x], (upper[2 * x] + upper[2 * x + 1] + x % 2) / 2) << "width " << width << " at " << x;
            ASSERT_EQ(out[width], 0xA5) << "wrote past the row";
        }
        for (im::H2V2DownKernel kernel : Versions(im::SampleDownH2V2Kernel)) {
            std::vector<uint8_t> out(width + 1, 0xA5);
            kernel(upper.data(), lower.data(), width, out.data());
            for (int x = 0; x < width; ++x) {
                const int sum = upper[2 * x] + upper[2 * x + 1] + lower[2 * x] + lower[2 * x + 1];
                ASSERT_EQ(out[x], (sum + 1 + x % 2) / 4) << "width " << width << " at " << x;
            }
            ASSERT_EQ(out[width], 0xA5) << "wrote past the row";
        }
    }
}

// The horizontal row weighs each sample 3/4 and its nearer neighbour 1/4
// (rounding down, then up, by turns), the vertical one the near row 3/4 and
// the far one 1/4 (rounding by which output row of the pair it is); widths
// around the vector steps.
TEST(JpegUpsample, H2V1AndH1V2VersionsAgreeAndFollowTheTriangleFilter)
{
    for (int width = 1; width <= 70; ++width) {
        const std::vector<uint8_t> near = RandomBytes(width, width), far = RandomBytes(width, width + 50);
        for (im::H2V1RowKernel kernel : Versions(im::SampleUpH2V1Kernel)) {
            std::vector<uint8_t> out(2 * width + 32, 0xA5);
            kernel(near.data(), width, out.data());
            for (int x = 0; x < 2 * width && width > 2; ++x) {
                const int here = x / 2, side = std::clamp(x % 2 ? here + 1 : here - 1, 0, width - 1);
                ASSERT_EQ(out[x], (3 * near[here] + near[side] + 1 + x % 2) / 4) << "width " << width << " at " << x;
            }
            ASSERT_EQ(out[2 * width], 0xA5) << "wrote past the row";
        }
        for (bool farAbove : {false, true})
            for (im::H1V2RowKernel kernel : Versions(im::SampleUpH1V2Kernel)) {
                std::vector<uint8_t> out(width + 1, 0xA5);
                kernel(near.data(), far.data(), width, farAbove, out.data());
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(out[x], (3 * near[x] + far[x] + (farAbove ? 1 : 2)) / 4) << "width " << width;
                ASSERT_EQ(out[width], 0xA5) << "wrote past the row";
            }
    }
}

TEST(JpegFdct, VersionsAgreeAndFollowTheExactTransformWithinRounding)
{
    const std::vector<uint8_t> samples = RandomBytes(64 * 40, 5);
    uint16_t quant[64];
    for (int i = 0; i < 64; ++i)
        quant[i] = static_cast<uint16_t>(1 + i % 9);
    for (int b = 0; b < 40; ++b) {
        // Rows 8 bytes apart; the last blocks flat black and white.
        std::vector<uint8_t> block(samples.begin() + 64 * b, samples.begin() + 64 * (b + 1));
        if (b >= 38)
            std::fill(block.begin(), block.end(), b == 38 ? 0 : 255);
        std::vector<int16_t> first;
        for (im::FdctKernel kernel : Versions(im::DctQuantFwd8x8Kernel)) {
            std::vector<int16_t> out(64);
            kernel(block.data(), 8, quant, out.data());
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u) {
                    double sum = 0;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                            sum += (block[y * 8 + x] - 128) * std::cos((2 * x + 1) * u * M_PI / 16) *
                                   std::cos((2 * y + 1) * v * M_PI / 16);
                    const double cu = u ? 1 : std::sqrt(0.5), cv = v ? 1 : std::sqrt(0.5);
                    // Rounding to the step, plus the integer transform's error of
                    // about one unit before the division.
                    ASSERT_NEAR(out[v * 8 + u], cu * cv * sum / 4 / quant[v * 8 + u], 0.51 + 1.0 / quant[v * 8 + u]);
                }
            if (first.empty())
                first = out;
            ASSERT_EQ(out, first) << "block " << b;
        }
    }
}

// A flat block of sample s has the DC term 8 (s - 128) and no other: every
// version rounds its quotient by the step to nearest, halves away from zero,
// for steps over the whole 16-bit range (ties at 16 and 48).
TEST(JpegFdct, FlatBlocksQuantiseToTheRoundedQuotient)
{
    for (int step : {1, 2, 3, 7, 16, 48, 255, 256, 1023, 32767, 32768, 65535}) {
        uint16_t quant[64];
        std::fill(std::begin(quant), std::end(quant), static_cast<uint16_t>(step));
        for (int sample = 0; sample < 256; ++sample) {
            const std::vector<uint8_t> block(64, static_cast<uint8_t>(sample));
            const int dc = 8 * (sample - 128);
            const int magnitude = (std::abs(dc) * 2 + step) / (2 * step);
            for (im::FdctKernel kernel : Versions(im::DctQuantFwd8x8Kernel)) {
                std::vector<int16_t> out(64, 7);
                kernel(block.data(), 8, quant, out.data());
                ASSERT_EQ(out[0], dc < 0 ? -magnitude : magnitude) << "step " << step << " sample " << sample;
                ASSERT_EQ(std::count(out.begin() + 1, out.end(), 0), 63) << "step " << step << " sample " << sample;
            }
        }
    }
}

// The blocks of 0 and 255 that drive one frequency, or a row pass's
// frequency, to its largest magnitude, with every step from 1 up to 65535:
// the vector versions' 16-bit words and their quantisation give the plain
// coefficients.
TEST(JpegFdct, VersionsAgreeOnExtremeBlocksAndAnySteps)
{
    std::mt19937 random(6);
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u)
            for (const bool rowOnly : {false, true}) {
                uint8_t block[64];
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) {
                        const double weight = std::cos((2 * x + 1) * u * M_PI / 16) *
                                              (rowOnly ? (y % 2 ? -1 : 1) : std::cos((2 * y + 1) * v * M_PI / 16));
                        block[y * 8 + x] = weight >= 0 ? 255 : 0;
                    }
                uint16_t quant[64];
                for (int i = 0; i < 64; ++i)
                    quant[i] =
                        static_cast<uint16_t>(i % 4 == 0 ? 1 : i % 4 == 1 ? 1 + random() % 255 : 1 + random() % 65535);
                std::vector<int16_t> first;
                for (im::FdctKernel kernel : Versions(im::DctQuantFwd8x8Kernel)) {
                    std::vector<int16_t> out(64);
                    kernel(block, 8, quant, out.data());
                    if (first.empty())
                        first = out;
                    ASSERT_EQ(out, first) << "frequency " << u << ", " << v;
                }
            }
}

// Blocks written with the standard tables read back as they were, across a
// flushed end, and a reader given only part of the data says so.
TEST(JpegHuffman, BlocksRoundTripAndACutSegmentIsExhausted)
{
    im::JpegHuffmanEncodeTable dcEncode, acEncode;
    im::JpegHuffmanDecodeTable dcDecode, acDecode;
    const im::JpegHuffmanDefinition& dc = im::StandardJpegDcTable(0);
    const im::JpegHuffmanDefinition& ac = im::StandardJpegAcTable(0);
    ASSERT_TRUE(im::BuildJpegHuffmanEncodeTable(dc.counts, dc.values, dcEncode));
    ASSERT_TRUE(im::BuildJpegHuffmanEncodeTable(ac.counts, ac.values, acEncode));
    ASSERT_TRUE(im::BuildJpegHuffmanDecodeTable(dc.counts, dc.values, dcDecode));
    ASSERT_TRUE(im::BuildJpegHuffmanDecodeTable(ac.counts, ac.values, acDecode));
    std::mt19937 random(3);
    std::vector<std::vector<int16_t>> blocks(200, std::vector<int16_t>(64));
    for (size_t b = 0; b < blocks.size(); ++b)
        for (int k = 0; k < 64; ++k)
            if (k == 0 || random() % (1 + b % 8) == 0)
                blocks[b][k] = static_cast<int16_t>(static_cast<int>(random() % 2047) - 1023);
    std::vector<uint8_t> data(200 * 64 * 4);
    im::JpegBitWriter writer(data.data(), data.size());
    int predictor = 0;
    for (const auto& block : blocks)
        im::EncodeHuffman8x8(writer, block.data(), predictor, dcEncode, acEncode);
    writer.Flush();
    ASSERT_FALSE(writer.Overflowed());
    data.resize(writer.Size());

    im::JpegBitReader reader(data.data(), data.data() + data.size());
    predictor = 0;
    for (const auto& block : blocks) {
        int16_t decoded[64] = {};
        ASSERT_TRUE(im::DecodeHuffman8x8(reader, dcDecode, acDecode, predictor, decoded));
        ASSERT_TRUE(std::equal(block.begin(), block.end(), decoded));
        ASSERT_FALSE(reader.Exhausted());
    }

    im::JpegBitReader cut(data.data(), data.data() + data.size() / 2);
    predictor = 0;
    bool exhausted = false;
    for (size_t b = 0; b < blocks.size() && !exhausted; ++b) {
        int16_t decoded[64] = {};
        exhausted = !im::DecodeHuffman8x8(cut, dcDecode, acDecode, predictor, decoded) || cut.Exhausted();
    }
    EXPECT_TRUE(exhausted);

    // A writer out of room says so and writes nothing past its buffer.
    std::vector<uint8_t> small(17, 0xA5);
    im::JpegBitWriter tight(small.data(), 16);
    for (const auto& block : blocks)
        im::EncodeHuffman8x8(tight, block.data(), predictor, dcEncode, acEncode);
    EXPECT_TRUE(tight.Overflowed());
    EXPECT_EQ(small[16], 0xA5);
}

// A segment that ends at the end of the data, without a marker, after
// bytes the reader takes eight at a time: the bits past it are zeros that
// count as exhaustion, and nothing past the data is read (the vectors are
// sized exactly, which the sanitizer build checks).
TEST(JpegBitReader, DataEndingWithoutAMarker)
{
    for (size_t size : {1u, 7u, 8u, 9u, 16u}) {
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<uint8_t>(0x11 * (i % 15 + 1) - 1);
        im::JpegBitReader reader(data.data(), data.data() + data.size());
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(reader.GetBits(8), data[i]) << size;
        EXPECT_FALSE(reader.Exhausted());
        EXPECT_EQ(reader.GetBits(16), 0u);
        EXPECT_TRUE(reader.Exhausted());
    }
}

}  // namespace
