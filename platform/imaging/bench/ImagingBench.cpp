// Speed of the imaging kernels on whole frames, the colour conversion beside
// libswscale doing the same (the generic path the media writer used before).
// Run: build/bin/imaging_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "imaging/BgrxToYuv420.h"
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
BENCHMARK(SwscaleBgr0ToYuv420)
    ->ArgNames({"width", "height"})
    ->Args({1920, 1080})
    ->Args({1024, 576})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
