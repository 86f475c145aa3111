// Speed of the imaging kernels on whole frames, the colour conversion beside
// libswscale doing the same (the generic path the media writer used before).
// Run: build/bin/imaging_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "imaging/BgrxToYuv420.h"
#include "imaging/JpegBlock.h"
#include "imaging/JpegColor.h"
#include "imaging/JpegFdct.h"
#include "imaging/JpegIdct.h"
#include "imaging/JpegStandardTables.h"
#include "imaging/WidenToOpaque.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace im = platform::imaging;

namespace {

// A bottom-up BGRX frame, as the media writer's samples are, and its planes.
struct Frame {
    Frame(int width, int height)
        : width(width), height(height), bgrx(static_cast<size_t>(width) * height * 4),
          y(static_cast<size_t>(width) * height), u(static_cast<size_t>(width / 2) * ((height + 1) / 2)), v(u)
    {
        for (size_t i = 0; i < bgrx.size(); ++i)
            bgrx[i] = static_cast<uint8_t>(i * 7 + i / 4099);
    }

    const uint8_t* TopRow() const { return bgrx.data() + static_cast<size_t>(width) * 4 * (height - 1); }
    ptrdiff_t RowStep() const { return -static_cast<ptrdiff_t>(width) * 4; }

    int width;
    int height;
    std::vector<uint8_t> bgrx;
    std::vector<uint8_t> y;
    std::vector<uint8_t> u;
    std::vector<uint8_t> v;
};

void SetPixels(benchmark::State& state, const Frame& frame)
{
    state.SetItemsProcessed(state.iterations() * int64_t{frame.width} * frame.height);
}

// Arguments: width, height, and the kernel set: 0 scalar, 1 SSE2, 2 AVX2.
void BgrxToYuv420(benchmark::State& state)
{
    Frame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto set = static_cast<im::KernelSet>(state.range(2));
    if (!im::KernelSetAvailable(set)) {
        state.SkipWithError("kernel set not available on this processor");
        return;
    }
    const im::BgrxRowPairKernel kernel = im::BgrxToYuv420Kernel(set);
    const im::BgrxPicture picture{frame.TopRow(), frame.RowStep(), frame.width, frame.height};
    const im::Yuv420Planes planes{frame.y.data(), frame.u.data(), frame.v.data(),
                                  frame.width,    frame.width / 2, frame.width / 2};
    for (auto _ : state) {
        im::BgrxToYuv420(picture, planes, kernel);
        benchmark::DoNotOptimize(frame.y.data());
        benchmark::ClobberMemory();
    }
    SetPixels(state, frame);
}

// Arguments: width, height.
void SwscaleBgr0ToYuv420(benchmark::State& state)
{
    Frame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    SwsContext* context = sws_getContext(frame.width, frame.height, AV_PIX_FMT_BGR0, frame.width, frame.height,
                                         AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    const uint8_t* source[1] = {frame.TopRow()};
    const int sourceStride[1] = {static_cast<int>(frame.RowStep())};
    uint8_t* target[3] = {frame.y.data(), frame.u.data(), frame.v.data()};
    const int targetStride[3] = {frame.width, frame.width / 2, frame.width / 2};
    for (auto _ : state) {
        sws_scale(context, source, sourceStride, 0, frame.height, target, targetStride);
        benchmark::ClobberMemory();
    }
    sws_freeContext(context);
    SetPixels(state, frame);
}

// Arguments: width, height, and the kernel set: 0 scalar, 1 SSE2, 2 AVX2.
void WidenToOpaque(benchmark::State& state)
{
    const size_t pixels = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1));
    const auto set = static_cast<im::KernelSet>(state.range(2));
    if (!im::KernelSetAvailable(set)) {
        state.SkipWithError("kernel set not available on this processor");
        return;
    }
    const im::OpaqueWideningKernel kernel = im::WidenToOpaqueKernel(set);
    std::vector<uint8_t> bgr(pixels * 3, 0x5A), bgra(pixels * 4);
    for (auto _ : state) {
        kernel(bgr.data(), bgra.data(), pixels);
        benchmark::DoNotOptimize(bgra.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pixels));
}

// The blocks of a 1920 x 1080 4:2:0 JPEG frame (48,600): 8 x 8 samples of
// gradients, edges and noise, their quality 75 coefficients, and the steps.
struct JpegBlocks {
    static constexpr int kCount = 48600;
    JpegBlocks() : samples(size_t{kCount} * 64), coefficients(size_t{kCount} * 64)
    {
        uint16_t zigzag[64];
        im::ScaledJpegQuantTable(0, 75, zigzag);
        for (int i = 0; i < 64; ++i)
            quant[im::kJpegNaturalOrder[i]] = zigzag[i];
        uint32_t noise = 12345;
        for (size_t i = 0; i < samples.size(); ++i) {
            noise = noise * 1664525u + 1013904223u;
            const size_t block = i / 64, x = i % 8, y = i / 8 % 8;
            samples[i] = static_cast<uint8_t>(block % 3 == 0 ? 40 + x * 20 + y * 3
                                              : block % 3 == 1 ? (x + y + block) % 5 * 50 : 100 + (noise >> 27));
        }
        const im::FdctKernel forward = im::DctQuantFwd8x8Kernel(im::KernelSet::Scalar);
        for (int b = 0; b < kCount; ++b)
            forward(samples.data() + 64 * b, 8, quant, coefficients.data() + 64 * b);
    }
    std::vector<uint8_t> samples;
    std::vector<int16_t> coefficients;
    uint16_t quant[64];
};

const JpegBlocks& Blocks()
{
    static const JpegBlocks blocks;
    return blocks;
}

bool SkipUnavailable(benchmark::State& state, im::KernelSet set)
{
    if (im::KernelSetAvailable(set))
        return false;
    state.SkipWithError("kernel set not available on this processor");
    return true;
}

// Argument: the kernel set.
void JpegInverseDct(benchmark::State& state)
{
    const auto set = static_cast<im::KernelSet>(state.range(0));
    if (SkipUnavailable(state, set))
        return;
    const im::IdctKernel kernel = im::DctQuantInv8x8Kernel(set);
    const JpegBlocks& blocks = Blocks();
    std::vector<uint8_t> out(64);
    for (auto _ : state) {
        for (int b = 0; b < JpegBlocks::kCount; ++b)
            kernel(blocks.coefficients.data() + 64 * b, blocks.quant, out.data(), 8);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * JpegBlocks::kCount);
}

// Argument: the kernel set.
void JpegForwardDct(benchmark::State& state)
{
    const auto set = static_cast<im::KernelSet>(state.range(0));
    if (SkipUnavailable(state, set))
        return;
    const im::FdctKernel kernel = im::DctQuantFwd8x8Kernel(set);
    const JpegBlocks& blocks = Blocks();
    std::vector<int16_t> out(64);
    for (auto _ : state) {
        for (int b = 0; b < JpegBlocks::kCount; ++b)
            kernel(blocks.samples.data() + 64 * b, 8, blocks.quant, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * JpegBlocks::kCount);
}

// The JPEG colour rows on a 1920 x 1080 frame: B, G, R pixels to Y, Cb, Cr
// rows (the encoder's) and back (the decoder's). Argument: the kernel set.
void JpegColorRows(benchmark::State& state, bool toPixels)
{
    constexpr int kWidth = 1920, kHeight = 1080;
    const auto set = static_cast<im::KernelSet>(state.range(0));
    if (SkipUnavailable(state, set))
        return;
    const Frame frame(kWidth, 1);
    std::vector<uint8_t> pixels(frame.bgrx.begin(), frame.bgrx.begin() + 3 * kWidth), y(kWidth, 90), cb(kWidth, 140),
        cr(kWidth, 100);
    const im::PixelsRowKernel encode = im::PixelsToYCbCrRowKernel(set);
    const im::YCbCrRowKernel decode = im::YCbCrToPixelsRowKernel(set);
    for (auto _ : state) {
        for (int row = 0; row < kHeight; ++row)
            if (toPixels)
                decode(y.data(), cb.data(), cr.data(), pixels.data(), kWidth, im::JpegPixelOrder::Bgr);
            else
                encode(pixels.data(), im::JpegPixelOrder::Bgr, y.data(), cb.data(), cr.data(), kWidth);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BgrxToYuv420)
    ->ArgNames({"width", "height", "set"})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 2})
    ->Args({1024, 576, 0})
    ->Args({1024, 576, 1})
    ->Args({1024, 576, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WidenToOpaque)
    ->ArgNames({"width", "height", "set"})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(JpegInverseDct)->ArgName("set")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegForwardDct)->ArgName("set")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JpegColorRows, to_ycbcr, false)->ArgName("set")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JpegColorRows, to_pixels, true)->ArgName("set")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(SwscaleBgr0ToYuv420)
    ->ArgNames({"width", "height"})
    ->Args({1920, 1080})
    ->Args({1024, 576})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
