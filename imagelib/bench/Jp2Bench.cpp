// The JPEG 2000 decoder on 1920 x 1080 frames, lossless (5/3) and lossy
// (9/7), beside OpenJPEG's opj_decompress with one thread on the same files
// in the same run: the decode into the picture file alone, the renderer's
// display-ready read through TJP2Image, and the reference tool as a whole
// program writing a BMP picture. run_jp2_bench.sh makes the frames into the
// folder named by $PIXIO_BENCH_DIR.
//
// The CPU column of our rows is the whole process's (every code-block
// worker's time added up), which is the figure to set beside the reference
// tool's one thread; that CPU time over the real time is what the workers gain.
// The reference tool runs as a child process, so its CPU time is counted
// apart, as the counter cpu_ms.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TJP2Image.h"
#include "jp2/JP2Decoder.h"
#include "jp2/JP2Exception.h"

namespace {

constexpr int64_t kFramePixels = 1920 * 1080;

struct BenchFrame {
    const char* label;
    const char* file;
};

constexpr BenchFrame kFrames[] = {
    {"Lossless", "frame_lossless.jp2"},
    {"Lossy", "frame_lossy.jp2"},
};

std::string BenchFolder()
{
    const char* folder = std::getenv("PIXIO_BENCH_DIR");
    return folder ? folder : ".";
}

void Decode(benchmark::State& state, const std::string& path)
{
    const std::string picture = path + ".decoded.bmp";
    for (auto _ : state) {
        try {
            pixio::jp2::JP2Decoder::Decode(path, picture);
        } catch (const pixio::jp2::JP2Exception& e) {
            state.SkipWithError(("refused with code " + std::to_string(e.Code())).c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFramePixels);
}

void DisplayRead(benchmark::State& state, const std::string& path)
{
    TJP2Image image;
    for (auto _ : state) {
        int nativeOrder = 0;
        if (!image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, nullptr, 0)) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(image.GetImageBuffer());
    }
    state.SetItemsProcessed(state.iterations() * kFramePixels);
}

// User and system time of the finished child processes, in milliseconds.
double ChildrenCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void ReferenceTool(benchmark::State& state, const std::string& path)
{
    const std::string command = "opj_decompress -threads 1 -quiet -i '" + path + "' -o '" + path +
                                ".reference.bmp' >/dev/null 2>&1";
    const double before = ChildrenCpuMilliseconds();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("opj_decompress failed");
            return;
        }
    }
    state.counters["cpu_ms"] = (ChildrenCpuMilliseconds() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kFramePixels);
}

}  // namespace

int main(int argc, char** argv)
{
    for (const BenchFrame& frame : kFrames) {
        const std::string path = BenchFolder() + "/" + frame.file;
        if (!std::filesystem::exists(path))
            continue;
        const std::string label = frame.label;
        benchmark::RegisterBenchmark(("Decode/" + label).c_str(),
                                     [path](benchmark::State& state) { Decode(state, path); })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
        benchmark::RegisterBenchmark(("DisplayRead/" + label).c_str(),
                                     [path](benchmark::State& state) { DisplayRead(state, path); })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
        benchmark::RegisterBenchmark(("OpenJPEG1Thread/" + label).c_str(),
                                     [path](benchmark::State& state) { ReferenceTool(state, path); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
