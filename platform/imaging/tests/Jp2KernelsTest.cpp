// The JPEG 2000 kernels: every version undoes the forward transforms of the
// standard (written out here as references) exactly for the reversible
// filter and colour transform and closely for the irreversible ones, for
// lengths around the vector and strip sizes and either parity; the versions
// give identical values; samples come out level-shifted and saturated.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "imaging/InverseWavelet.h"
#include "imaging/Jp2Samples.h"

namespace im = platform::imaging;

namespace {

// Pairs a label for failure messages with the kernel table it names.
struct WaveletVersion {
    std::string name;
    const im::InverseWaveletKernels* kernels;
};

// The chosen table comes first, then one per available set, so the chosen kernels may be run twice
// under different labels.
std::vector<WaveletVersion> WaveletVersions()
{
    std::vector<WaveletVersion> versions = {{"chosen", &im::ChosenInverseWaveletKernels()}};
    for (im::KernelSet set : im::AvailableKernelSets())
        versions.push_back({im::KernelSetName(set), &im::InverseWaveletKernelsFor(set)});
    return versions;
}

// The forward lifting of the standard on one line of count samples whose
// first sits at an odd canvas position when oddStart: returns the low-pass
// values followed by the high-pass ones. Indices are mirrored at the ends.
template <typename T, typename Predict, typename Update>
std::vector<T> ForwardLine(std::vector<T> x, bool oddStart, Predict predict, Update update)
{
    const ptrdiff_t n = static_cast<ptrdiff_t>(x.size());
    // Mirrors whole-sample style: with n = 5, index -1 reads 1 and index 5 reads 3, and the loop
    // repeats until the index lands in range. Forward53 handles a single sample before calling
    // this, because with n = 1 the reflection would never land in range.
    auto at = [&](ptrdiff_t i) -> T& {
        while (i < 0 || i >= n)
            i = i < 0 ? -i : 2 * (n - 1) - i;
        return x[static_cast<size_t>(i)];
    };
    // Even canvas positions become the low-pass samples, so with an odd start they begin at index
    // 1.
    const ptrdiff_t first = oddStart ? 1 : 0;  // index of the first even canvas position
    // The predict step runs over all high-pass positions before any update, because each update
    // reads its neighbours' new high-pass values.
    for (ptrdiff_t i = 1 - first; i < n; i += 2)
        at(i) = predict(at(i), at(i - 1), at(i + 1));
    for (ptrdiff_t i = first; i < n; i += 2)
        at(i) = update(at(i), at(i - 1), at(i + 1));
    // Five samples with an even start give lows from indices 0, 2, 4 then highs from 1, 3; with an
    // odd start, lows from 1, 3 then highs from 0, 2, 4.
    std::vector<T> halves;
    for (ptrdiff_t i = first; i < n; i += 2)
        halves.push_back(x[static_cast<size_t>(i)]);
    for (ptrdiff_t i = 1 - first; i < n; i += 2)
        halves.push_back(x[static_cast<size_t>(i)]);
    return halves;
}

// Predict subtracts floor((a + b) / 2) and update adds floor((a + b + 2) / 4), both via arithmetic
// shifts of signed values.
std::vector<int32_t> Forward53(const std::vector<int32_t>& x, bool oddStart)
{
    // A lone sample is its own low-pass value at an even position, or a high-pass value doubled at
    // an odd one: {5} with an odd start gives {10}.
    if (x.size() == 1)
        return {oddStart ? 2 * x[0] : x[0]};
    return ForwardLine(
        x, oddStart, [](int32_t h, int32_t a, int32_t b) { return h - ((a + b) >> 1); },
        [](int32_t l, int32_t a, int32_t b) { return l + ((a + b + 2) >> 2); });
}

TEST(InverseWavelet, Reversible53UndoesTheForwardTransformExactly)
{
    std::mt19937 random(53);
    for (const WaveletVersion& version : WaveletVersions())
        for (size_t length : {1, 2, 3, 4, 5, 8, 9, 16, 17, 63, 64, 65, 130})
            for (bool oddStart : {false, true}) {
                std::vector<int32_t> x(length);
                for (int32_t& v : x)
                    v = static_cast<int32_t>(random() % 512) - 256;
                const std::vector<int32_t> coefficients = Forward53(x, oddStart);
                // As a row, and as 67 columns side by side.
                std::vector<int32_t> row = coefficients;
                // Sized for the larger of the two calls, the 67-column one.
                std::vector<int32_t> scratch(length * 67);
                // Called as one row of length samples with stride length; an odd start must select
                // the other phase of the inverse filter.
                version.kernels->rows53(row.data(), length, length, 1, oddStart, scratch.data());
                EXPECT_EQ(row, x) << version.name << " row " << length << " odd " << oddStart;
                // Every column holds the same coefficients, so each of the 67 must come back as x.
                // An odd column count leaves columns over after any grouping into pairs or powers
                // of two.
                std::vector<int32_t> column(length * 67);
                for (size_t y = 0; y < length; ++y)
                    for (size_t c = 0; c < 67; ++c)
                        column[y * 67 + c] = coefficients[y];
                version.kernels->columns53(column.data(), 67, 67, length, oddStart, scratch.data());
                for (size_t y = 0; y < length; ++y)
                    for (size_t c = 0; c < 67; ++c)
                        ASSERT_EQ(column[y * 67 + c], x[y])
                            << version.name << " column " << length << " odd " << oddStart;
            }
}

TEST(InverseWavelet, Irreversible97UndoesTheForwardTransform)
{
    // Lifting constants and scale factor of the 9/7 filter, with alpha and beta applied in the
    // first pass and gamma and delta in the second.
    constexpr double alpha = -1.586134342059924, beta = -0.052980118572961;
    constexpr double gamma = 0.882911075530934, delta = 0.443506852043971, k = 1.230174104914001;
    std::mt19937 random(97);
    for (const WaveletVersion& version : WaveletVersions())
        for (size_t length : {2, 3, 7, 8, 9, 33, 64, 65})
            for (bool oddStart : {false, true}) {
                std::vector<double> x(length);
                for (double& v : x)
                    v = static_cast<double>(random() % 256) - 128;
                // One helper makes both the predict and the update step: each adds c times the sum
                // of the two neighbours.
                auto step = [](double c) { return [c](double t, double a, double b) { return t + c * (a + b); }; };
                std::vector<double> y = ForwardLine(x, oddStart, step(alpha), step(beta));
                // Low-pass count: nine samples give 5 with an even start and 4 with an odd one.
                const size_t lowCount = oddStart ? length / 2 : (length + 1) / 2;
                // The second pair of steps and the scaling, on the halves.
                std::vector<double> again(length);
                const ptrdiff_t first = oddStart ? 1 : 0;
                // The halves are interleaved back into canvas order so the second lifting pass
                // sees neighbours at their line positions again.
                for (size_t i = 0; i < lowCount; ++i)
                    again[static_cast<size_t>(first) + 2 * i] = y[i];
                for (size_t i = lowCount; i < length; ++i)
                    again[static_cast<size_t>(1 - first) + 2 * (i - lowCount)] = y[i];
                y = ForwardLine(again, oddStart, step(gamma), step(delta));
                std::vector<float> row(length);
                for (size_t i = 0; i < length; ++i)
                    row[i] = static_cast<float>(i < lowCount ? y[i] / k : y[i] * k);
                std::vector<float> scratch(length);
                version.kernels->rows97(row.data(), length, length, 1, oddStart, scratch.data());
                for (size_t i = 0; i < length; ++i)
                    ASSERT_NEAR(row[i], x[i], 1e-3) << version.name << " " << length << " odd " << oddStart;
            }
}

TEST(InverseWavelet, EveryVersionGivesTheSameValues)
{
    const auto& scalar = im::InverseWaveletKernelsFor(im::KernelSet::Scalar);
    std::mt19937 random(7);
    // Odd dimensions, so both parities and remainder rows and columns occur.
    const size_t width = 131, height = 77;
    std::vector<int32_t> ints(width * height);
    std::vector<float> floats(width * height);
    for (size_t i = 0; i < ints.size(); ++i) {
        ints[i] = static_cast<int32_t>(random() % 4096) - 2048;
        floats[i] = static_cast<float>(ints[i]) * 0.37f;
    }
    std::vector<int32_t> intScratch(width * height);
    std::vector<float> floatScratch(width * height);
    // Passes run in sequence on the same buffers, each taking the previous output, with both
    // parities in each pair, so a mismatch anywhere propagates into the compared result.
    auto run = [&](const im::InverseWaveletKernels& k, std::vector<int32_t>& i, std::vector<float>& f) {
        k.rows53(i.data(), width, width, height, true, intScratch.data());
        k.columns53(i.data(), width, width, height, false, intScratch.data());
        k.rows97(f.data(), width, width, height, false, floatScratch.data());
        k.columns97(f.data(), width, width, height, true, floatScratch.data());
    };
    std::vector<int32_t> expectedInts = ints;
    std::vector<float> expectedFloats = floats;
    run(scalar, expectedInts, expectedFloats);
    for (const WaveletVersion& version : WaveletVersions()) {
        std::vector<int32_t> i = ints;
        std::vector<float> f = floats;
        run(*version.kernels, i, f);
        EXPECT_EQ(i, expectedInts) << version.name;
        // Floats are compared exactly: every version must match the scalar arithmetic bit for bit.
        EXPECT_EQ(f, expectedFloats) << version.name;
    }
}

// Chosen kernels first, then each available set, as with the wavelet versions.
std::vector<const im::Jp2SampleKernels*> SampleVersions()
{
    std::vector<const im::Jp2SampleKernels*> versions = {&im::ChosenJp2SampleKernels()};
    for (im::KernelSet set : im::AvailableKernelSets())
        versions.push_back(&im::Jp2SampleKernelsFor(set));
    return versions;
}

TEST(Jp2Samples, ColourTransformsUndoTheForwardOnes)
{
    std::mt19937 random(3);
    for (const im::Jp2SampleKernels* k : SampleVersions()) {
        const size_t count = 37;
        std::vector<int32_t> r(count), g(count), b(count), y(count), u(count), v(count);
        std::vector<float> fy(count), fcb(count), fcr(count);
        for (size_t i = 0; i < count; ++i) {
            r[i] = static_cast<int32_t>(random() % 256) - 128;
            g[i] = static_cast<int32_t>(random() % 256) - 128;
            b[i] = static_cast<int32_t>(random() % 256) - 128;
            // Forward reversible transform; the inverse works in place and leaves red, green, blue
            // in the y, u, v arrays, as the checks below expect.
            y[i] = (r[i] + 2 * g[i] + b[i]) >> 2;
            u[i] = b[i] - g[i];
            v[i] = r[i] - g[i];
            fy[i] = 0.299f * r[i] + 0.587f * g[i] + 0.114f * b[i];
            fcb[i] = -0.16875f * r[i] - 0.33126f * g[i] + 0.5f * b[i];
            fcr[i] = 0.5f * r[i] - 0.41869f * g[i] - 0.08131f * b[i];
        }
        k->inverseRct(y.data(), u.data(), v.data(), count);
        EXPECT_EQ(y, r);
        EXPECT_EQ(u, g);
        EXPECT_EQ(v, b);
        // The irreversible inverse only needs to land within 0.01 of the integer inputs.
        k->inverseIct(fy.data(), fcb.data(), fcr.data(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_NEAR(fy[i], r[i], 0.01);
            EXPECT_NEAR(fcb[i], g[i], 0.01);
            EXPECT_NEAR(fcr[i], b[i], 0.01);
        }
    }
}

TEST(Jp2Samples, SamplesAreShiftedSaturatedAndScaled)
{
    struct Case {
        int32_t value;
        unsigned precision;
        uint8_t byte;
    };
    // The table expects values shifted up by half the range, clamped, then brought to 8 bits: at
    // 12 bits 2047 becomes 4095 and so 255; at 4 bits 3 becomes 11, and 11 of 15 becomes 187 of
    // 255; at 1 bit 0 becomes 1 and so 255.
    const Case cases[] = {
        {0, 8, 128},      {-128, 8, 0},     {127, 8, 255},   {-5000, 8, 0},  {INT32_MAX, 8, 255},
        {INT32_MIN, 8, 0}, {0, 12, 128},    {2047, 12, 255}, {-2048, 12, 0}, {0, 1, 255},
        {-1, 1, 0},       {3, 4, 187},      {-8, 4, 0},      {100, 16, 128},
    };
    for (const im::Jp2SampleKernels* k : SampleVersions())
        for (const Case& c : cases) {
            // Sentinels on either side catch a write outside the single target byte.
            uint8_t out[3] = {1, 1, 1};
            k->toBytes(&c.value, 1, c.precision, out + 1, 1);
            EXPECT_EQ(out[1], c.byte) << c.value << " at " << c.precision << " bits";
            EXPECT_EQ(out[0], 1);
            EXPECT_EQ(out[2], 1);
            // The extra 0.4 must round away, so the float path has to give the same byte as the
            // integer one.
            const float f = static_cast<float>(c.value) + 0.4f;
            // Below 2^20 a float's spacing is at most 1/8, so value + 0.4 still rounds to value;
            // the 32-bit extremes are left to the integer path.
            if (std::abs(c.value) < (1 << 20)) {
                k->floatsToBytes(&f, 1, c.precision, out + 1, 1);
                EXPECT_EQ(out[1], c.byte) << c.value << " as a float";
            }
        }
    // Every step-th byte is written, the ones between are left.
    const int32_t row[4] = {-128, 0, 127, 1};
    uint8_t out[12] = {};
    // A step of 3 from out + 2 writes indices 2, 5, 8 and 11: -128 to 0, 0 to 128, 127 to 255, 1
    // to 129.
    SampleVersions()[0]->toBytes(row, 4, 8, out + 2, 3);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 128, 0, 0, 255, 0, 0, 129}));
}

TEST(Jp2Samples, OneStepPixelsEqualTheTransformThenTheConversion)
{
    // Lengths around the vector width; values well past 8 bits, so that both
    // ends saturate, and halves among the floats.
    const auto& scalar = im::Jp2SampleKernelsFor(im::KernelSet::Scalar);
    std::mt19937 random(11);
    for (const im::Jp2SampleKernels* k : SampleVersions())
        for (size_t count : {1, 7, 8, 9, 31, 33, 100}) {
            std::vector<int32_t> ints[3];
            std::vector<float> floats[3];
            for (int n = 0; n < 3; ++n)
                for (size_t i = 0; i < count; ++i) {
                    // Values from -600 to 599 push both ends past the 8-bit range; halving them
                    // gives the floats fractions of .5.
                    ints[n].push_back(static_cast<int32_t>(random() % 1200) - 600);
                    floats[n].push_back(static_cast<float>(ints[n].back()) / 2.0f);
                }
            std::vector<uint8_t> pixels(3 * count);
            k->rctToBgr(ints[0].data(), ints[1].data(), ints[2].data(), count, pixels.data());
            std::vector<uint8_t> floatPixels(3 * count);
            k->ictToBgr(floats[0].data(), floats[1].data(), floats[2].data(), count, floatPixels.data());

            std::vector<uint8_t> expected(3 * count), floatExpected(3 * count);
            scalar.inverseRct(ints[0].data(), ints[1].data(), ints[2].data(), count);
            scalar.inverseIct(floats[0].data(), floats[1].data(), floats[2].data(), count);
            for (int n = 0; n < 3; ++n) {
                // The offset 2 - n places red at byte 2 and blue at byte 0 of each pixel, the
                // blue, green, red order the one-step kernels must produce.
                scalar.toBytes(ints[n].data(), count, 8, expected.data() + 2 - n, 3);
                scalar.floatsToBytes(floats[n].data(), count, 8, floatExpected.data() + 2 - n, 3);
            }
            EXPECT_EQ(pixels, expected) << count;
            EXPECT_EQ(floatPixels, floatExpected) << count;
        }
}

TEST(Jp2Samples, FloatsRoundToNearestEvenAndSaturate)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        uint8_t byte;
    };
    // Halves go to the even neighbour; out-of-range values, infinities and
    // not-a-number (from overflowing damaged data) saturate.
    const Case cases[] = {
        {-0.5f, 128},  {0.5f, 128},     {1.5f, 130},        {2.5f, 130},   {-1.5f, 126},
        {126.5f, 254}, {127.49f, 255},  {127.5f, 255},      {3e9f, 255},   {kInfinity, 255},
        {-127.5f, 0},  {-128.4f, 0},    {-128.5f, 0},       {-3e9f, 0},    {-kInfinity, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // Repeated past the vector width, so that the vector loop sees each case.
    std::vector<float> row;
    std::vector<uint8_t> expected;
    // Three copies of the sixteen cases give 48 values, so each case lands in the vector loop at
    // least once.
    for (int copy = 0; copy < 3; ++copy)
        for (const Case& c : cases) {
            row.push_back(c.value);
            expected.push_back(c.byte);
        }
    for (const im::Jp2SampleKernels* k : SampleVersions()) {
        std::vector<uint8_t> out(row.size());
        // Precision 8 and a step of 1 write one byte per value, straight into out.
        k->floatsToBytes(row.data(), row.size(), 8, out.data(), 1);
        EXPECT_EQ(out, expected);
    }
}

}  // namespace
