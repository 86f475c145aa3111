// Speed of the imaging kernels on whole frames, the colour conversion beside
// libswscale doing the same (the generic path the media writer used before).
// Run: build/bin/imaging_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/BgrxToYuv420.h"
#include "imaging/JpegBlock.h"
#include "imaging/JpegColor.h"
#include "imaging/JpegFdct.h"
#include "imaging/JpegHuffmanDecode.h"
#include "imaging/JpegHuffmanEncode.h"
#include "imaging/JpegIdct.h"
#include "imaging/JpegStandardTables.h"
#include "imaging/JpegUpsample.h"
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

// The kernel set of argument index, or false (the run skipped) when the
// processor lacks it.
bool SetOf(benchmark::State& state, int index, im::KernelSet& set)
{
    set = static_cast<im::KernelSet>(state.range(index));
    if (im::KernelSetAvailable(set))
        return true;
    state.SkipWithError("kernel set not available on this processor");
    return false;
}

// One plane of a 1920 x 1080 picture with the gradients, edges, texture and
// noise of jpeg_bench's, so that its blocks, quantised at quality 75, are
// as sparse as those of a real file.
std::vector<uint8_t> TexturedPlane(int width, int height)
{
    std::vector<uint8_t> plane(static_cast<size_t>(width) * height);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const bool square = ((x / 96) + (y / 96)) % 2 == 0;
            const double wave = 100 * std::sin((x + 2 * y) / 40.0);
            plane[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>((x * 255 / width + (square ? 200 : 60 + (noise >> 28)) + 128 + wave) / 3);
        }
    return plane;
}

// The steps of the quality 75 luma table, in natural order.
void Quality75Steps(uint16_t quant[64])
{
    uint16_t zigzag[64];
    im::ScaledJpegQuantTable(0, 75, zigzag);
    for (int k = 0; k < 64; ++k)
        quant[im::kJpegNaturalOrder[k]] = zigzag[k];
}

// Every block of a 1920 x 1080 luma plane, transformed and quantised with
// the quality 75 table (natural order steps in quant).
std::vector<int16_t> QuantisedBlocks(int width, int height, uint16_t quant[64])
{
    const std::vector<uint8_t> plane = TexturedPlane(width, height);
    Quality75Steps(quant);
    std::vector<int16_t> blocks;
    for (int y = 0; y < height; y += 8)
        for (int x = 0; x < width; x += 8) {
            blocks.resize(blocks.size() + 64);
            im::DctQuantFwd8x8Kernel(im::KernelSet::Scalar)(&plane[static_cast<size_t>(y) * width + x], width,
                                                            quant, blocks.data() + blocks.size() - 64);
        }
    return blocks;
}

// The Huffman decoding of those blocks, coded with the standard luma
// tables (the decoder every kernel set shares).
void JpegHuffmanDecodeBlocks(benchmark::State& state)
{
    uint16_t quant[64];
    const std::vector<int16_t> blocks = QuantisedBlocks(1920, 1080, quant);
    const im::JpegHuffmanDefinition& dc = im::StandardJpegDcTable(0);
    const im::JpegHuffmanDefinition& ac = im::StandardJpegAcTable(0);
    im::JpegHuffmanEncodeTable dcEncode, acEncode;
    im::JpegHuffmanDecodeTable dcDecode, acDecode;
    im::BuildJpegHuffmanEncodeTable(dc.counts, dc.values, dcEncode);
    im::BuildJpegHuffmanEncodeTable(ac.counts, ac.values, acEncode);
    im::BuildJpegHuffmanDecodeTable(dc.counts, dc.values, dcDecode);
    im::BuildJpegHuffmanDecodeTable(ac.counts, ac.values, acDecode);
    std::vector<uint8_t> data(blocks.size() * 4);
    im::JpegBitWriter writer(data.data(), data.size());
    int predictor = 0;
    for (size_t block = 0; block < blocks.size(); block += 64)
        im::EncodeHuffman8x8(writer, blocks.data() + block, predictor, dcEncode, acEncode);
    writer.Flush();
    int16_t block[64];
    for (auto _ : state) {
        im::JpegBitReader reader(data.data(), data.data() + writer.Size());
        predictor = 0;
        for (size_t i = 0; i < blocks.size(); i += 64) {
            std::fill(std::begin(block), std::end(block), 0);
            if (!im::DecodeHuffman8x8(reader, dcDecode, acDecode, predictor, block)) {
                state.SkipWithError("decode failed");
                return;
            }
            benchmark::DoNotOptimize(block);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t{1920} * 1080);
}

// Argument: the kernel set. The inverse DCT of every block of a 1920 x 1080
// luma plane quantised with the quality 75 table.
void JpegInverseDct(benchmark::State& state)
{
    im::KernelSet set;
    if (!SetOf(state, 0, set))
        return;
    constexpr int kWidth = 1920, kHeight = 1080;
    uint16_t quant[64];
    const std::vector<int16_t> blocks = QuantisedBlocks(kWidth, kHeight, quant);
    std::vector<uint8_t> out(size_t{kWidth} * kHeight);
    const im::IdctKernel kernel = im::DctQuantInv8x8Kernel(set);
    for (auto _ : state) {
        size_t block = 0;
        for (int y = 0; y < kHeight; y += 8)
            for (int x = 0; x < kWidth; x += 8, block += 64)
                kernel(blocks.data() + block, quant, &out[static_cast<size_t>(y) * kWidth + x], kWidth);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

// Argument: the kernel set. The forward DCT and quantisation of every block
// of a 1920 x 1080 luma plane with the quality 75 table.
void JpegForwardDct(benchmark::State& state)
{
    im::KernelSet set;
    if (!SetOf(state, 0, set))
        return;
    constexpr int kWidth = 1920, kHeight = 1080;
    const std::vector<uint8_t> plane = TexturedPlane(kWidth, kHeight);
    uint16_t quant[64];
    Quality75Steps(quant);
    std::vector<int16_t> out(64);
    const im::FdctKernel kernel = im::DctQuantFwd8x8Kernel(set);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; y += 8)
            for (int x = 0; x < kWidth; x += 8)
                kernel(&plane[static_cast<size_t>(y) * kWidth + x], kWidth, quant, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

// The JPEG colour rows on a 1920 x 1080 frame: B, G, R pixels to Y, Cb, Cr
// rows (the encoder's) and back (the decoder's). Argument: the kernel set.
void JpegColorRows(benchmark::State& state, bool toPixels)
{
    im::KernelSet set;
    if (!SetOf(state, 0, set))
        return;
    constexpr int kWidth = 1920, kHeight = 1080;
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

// Argument: the kernel set. A 1920 x 1080 picture's chroma, up-sampled 2 x 2
// row by row, and the YCbCr to B, G, R conversion of its rows.
void JpegUpsampleAndColour(benchmark::State& state)
{
    im::KernelSet set;
    if (!SetOf(state, 0, set))
        return;
    constexpr int kWidth = 1920, kHeight = 1080;
    const std::vector<uint8_t> luma = TexturedPlane(kWidth, kHeight), chroma = TexturedPlane(kWidth / 2, kHeight / 2);
    std::vector<uint8_t> cb(kWidth), cr(kWidth), out(size_t{3} * kWidth * kHeight);
    const im::H2V2RowKernel upsample = im::SampleUpH2V2Kernel(set);
    const im::YCbCrRowKernel convert = im::YCbCrToPixelsRowKernel(set);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* near = &chroma[static_cast<size_t>(y / 2) * (kWidth / 2)];
            const uint8_t* far = &chroma[static_cast<size_t>(std::max(y / 2 - 1, 0)) * (kWidth / 2)];
            upsample(near, far, kWidth / 2, cb.data());
            upsample(far, near, kWidth / 2, cr.data());
            convert(&luma[static_cast<size_t>(y) * kWidth], cb.data(), cr.data(), &out[size_t{3} * y * kWidth],
                    kWidth, im::JpegPixelOrder::Bgr);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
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
BENCHMARK(JpegInverseDct)->ArgName("set")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegForwardDct)->ArgName("set")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JpegColorRows, to_ycbcr, false)->ArgName("set")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JpegColorRows, to_pixels, true)->ArgName("set")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegHuffmanDecodeBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegUpsampleAndColour)->ArgName("set")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(SwscaleBgr0ToYuv420)
    ->ArgNames({"width", "height"})
    ->Args({1920, 1080})
    ->Args({1024, 576})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
