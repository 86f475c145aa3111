// The renderer's per-frame work on one 1920 x 1080 frame per format: the
// display-ready read and Resize to 1024 wide (bottom-first rows are turned
// later, by the copy into the frame bitmap), beside a plain memory copy of
// the frame and the nearest-neighbour scale alone. The frames are made by
// run_bench.sh into the folder named by $PIXIO_BENCH_DIR.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FormatDetection.h"
#include "ImageFactory.h"
#include "PackedWords.h"

namespace {

constexpr size_t kFrameBytes = 1920u * 1080u * 4u;

// One frame file per format; a format joins the benchmark with one line.
struct BenchFrame {
    const char* label;
    const char* file;
};

constexpr BenchFrame kFrames[] = {
    {"Targa24", "frame24.tga"},
    {"Targa32", "frame32.tga"},
    {"TargaRLE", "frame_rle.tga"},
    {"TIFF16", "frame16.tif"},
    {"BMP24", "frame24.bmp"},
    {"BMP32Fields", "frame32_fields.bmp"},
    {"SGIRLE", "frame_rle.sgi"},
    {"DPX10", "frame10.dpx"},
    {"DPX10LE", "frame10_le.dpx"},
    {"DPX16", "frame16.dpx"},
    {"DPX16LE", "frame16_le.dpx"},
    {"Cineon10", "frame10.cin"},
    {"Cineon12", "frame12.cin"},
    {"JPEG2000Lossless", "frame_lossless.jp2"},
    {"JPEG2000Lossy", "frame_lossy.jp2"},
};

std::string BenchFolder()
{
    const char* folder = std::getenv("PIXIO_BENCH_DIR");
    return folder ? folder : ".";
}

void PrepareFrame(benchmark::State& state, const std::string& path)
{
    int yuvFlag = 0;
    std::unique_ptr<TImage> image(pixio::CreateImage(pixio::DetectFormat(path.c_str(), yuvFlag)));
    if (!image) {
        state.SkipWithError(("no image class for " + path).c_str());
        return;
    }
    for (auto _ : state) {
        int nativeOrder = 0;
        if (!image->ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, nullptr, 0) ||
            !image->Resize(1024u, 0u, FILTER_NEAREST)) {
            state.SkipWithError(("cannot read " + path).c_str());
            return;
        }
        benchmark::DoNotOptimize(image->GetImageBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

void CopyFrame(benchmark::State& state)
{
    std::vector<uint8_t> source(kFrameBytes, 1), dest(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), kFrameBytes);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

// The render's scale step alone: a 1920 x 1080 B, G, R, A frame to 1024
// wide, nearest neighbour, into a new buffer as the render does it.
void ScaleFrame(benchmark::State& state)
{
    std::vector<uint8_t> source(kFrameBytes);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 13);
    TIMAGEINFO frame{1920, 1080, 8, FF_BMP, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
    std::unique_ptr<TImage> image(pixio::CreateImage(FF_BMP));
    for (auto _ : state) {
        image->SetImageInfo(frame);
        image->SetBuffer(source.data(), true);
        if (!image->Resize(1024u, 0u, FILTER_NEAREST)) {
            state.SkipWithError("resize failed");
            return;
        }
        benchmark::DoNotOptimize(image->GetImageBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

// The 10-bit unpack alone: the packed words of a frame, big-endian (the
// standard files) or in machine order, into 8-bit B, G, R, A, to set beside
// the plain copy of the same number of bytes.
void UnpackFrame(benchmark::State& state, bool swapped)
{
    std::vector<uint8_t> words(kFrameBytes), pixels(kFrameBytes);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<uint8_t>(i * 37 + i / 4096);
    pixio::UnpackOrder order;
    pixio::UnpackOrderFor(CM_RGB, CM_BGRA, order);
    for (auto _ : state) {
        pixio::UnpackWords8(words.data(), kFrameBytes / 4, swapped, pixio::kPackingLeft, order,
                            pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Memcpy/1920x1080x4", CopyFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Scale/1920to1024Nearest", ScaleFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Unpack10/BigEndian", UnpackFrame, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Unpack10/MachineOrder", UnpackFrame, false)
        ->Unit(benchmark::kMillisecond);
    for (const BenchFrame& frame : kFrames) {
        const std::string path = BenchFolder() + "/" + frame.file;
        if (!std::filesystem::exists(path))
            continue;
        benchmark::RegisterBenchmark((std::string("Prepare/") + frame.label).c_str(),
                                     [path](benchmark::State& state) { PrepareFrame(state, path); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
