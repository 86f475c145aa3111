// The JPEG codec beside libjpeg-turbo (its TurboJPEG interface, SIMD as the
// library chooses; JSIMD_FORCENONE=1 in the environment makes it its plain
// C build, as STROBIX_SCALAR=1 does for our kernels, and JSIMD_FORCESSE2=1
// its SSE2 build, as STROBIX_SSE2=1 does for ours) on one 1920 x 1080
// picture: decoding a baseline 4:2:0 quality 75 file and its progressive
// form into B, G, R, and encoding B, G, R pixels at quality 75, 4:2:0.
// Both decoders use the accurate integer DCT and triangle up-sampling.
// Ours reads and writes through TJPGImage, so its figures include loading
// (or storing) the file image of about 200 KB from the page cache.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "TJPGImage.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kQuality = 75;

// A test picture with gradients, edges and texture, as B, G, R.
const std::vector<uint8_t>& Picture()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> bgr(size_t{3} * kWidth * kHeight);
        uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                uint8_t* p = &bgr[3 * (size_t{static_cast<size_t>(y)} * kWidth + x)];
                const bool square = ((x / 96) + (y / 96)) % 2 == 0;
                p[0] = static_cast<uint8_t>(x * 255 / kWidth);
                p[1] = static_cast<uint8_t>(square ? 200 : 60 + (noise >> 28));
                p[2] = static_cast<uint8_t>(128 + 100 * std::sin((x + 2 * y) / 40.0));
            }
        return bgr;
    }();
    return pixels;
}

std::vector<uint8_t> Compress(bool progressive)
{
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(compressor, Picture().data(), kWidth, 0, kHeight, TJPF_BGR, &jpeg, &size, TJSAMP_420, kQuality,
                TJFLAG_ACCURATEDCT | (progressive ? TJFLAG_PROGRESSIVE : 0));
    std::vector<uint8_t> file(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(compressor);
    return file;
}

// A path in the temporary folder, named after this process so that runs at
// the same time do not overwrite or remove each other's files.
std::string TemporaryPath(const std::string& name)
{
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/jpeg_bench_" +
           std::to_string(getpid()) + "_" + name;
}

std::string StoredFile(bool progressive)
{
    const std::string path = TemporaryPath(progressive ? "progressive.jpg" : "baseline.jpg");
    const std::vector<uint8_t> file = Compress(progressive);
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return path;
}

void Megapixels(benchmark::State& state)
{
    state.counters["MP/s"] =
        benchmark::Counter(double(kWidth) * kHeight * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void DecodeOurs(benchmark::State& state, bool progressive)
{
    const std::string path = StoredFile(progressive);
    TJPGImage image;
    for (auto _ : state) {
        int nativeOrder = 0;
        if (!image.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr)) {
            state.SkipWithError("decode failed");
            return;
        }
        benchmark::DoNotOptimize(image.GetImageBuffer());
    }
    Megapixels(state);
    std::remove(path.c_str());
}

void DecodeTurbo(benchmark::State& state, bool progressive)
{
    const std::vector<uint8_t> file = Compress(progressive);
    std::vector<uint8_t> out(size_t{3} * kWidth * kHeight);
    tjhandle decompressor = tjInitDecompress();
    for (auto _ : state) {
        if (tjDecompress2(decompressor, file.data(), file.size(), out.data(), kWidth, 0, kHeight, TJPF_BGR,
                          TJFLAG_ACCURATEDCT) != 0) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(decompressor);
    Megapixels(state);
}

void EncodeOurs(benchmark::State& state)
{
    TIMAGEINFO description = {kWidth, kHeight, 8, FF_JPEG, IM_PIXEL, OR_TOPLEFT, CM_BGR};
    TJPGImage image(description, const_cast<uint8_t*>(Picture().data()));
    const std::string path = TemporaryPath("written.jpg");
    for (auto _ : state) {
        if (!image.WriteImage(path.c_str(), 0)) {
            state.SkipWithError("encode failed");
            return;
        }
    }
    Megapixels(state);
    std::remove(path.c_str());
}

void EncodeTurbo(benchmark::State& state)
{
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = tjAlloc(static_cast<int>(tjBufSize(kWidth, kHeight, TJSAMP_420)));
    for (auto _ : state) {
        unsigned long size = tjBufSize(kWidth, kHeight, TJSAMP_420);
        tjCompress2(compressor, Picture().data(), kWidth, 0, kHeight, TJPF_BGR, &jpeg, &size, TJSAMP_420, kQuality,
                    TJFLAG_ACCURATEDCT | TJFLAG_NOREALLOC);
        benchmark::DoNotOptimize(jpeg);
    }
    tjFree(jpeg);
    tjDestroy(compressor);
    Megapixels(state);
}

BENCHMARK_CAPTURE(DecodeOurs, baseline_420_q75, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeTurbo, baseline_420_q75, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeOurs, progressive_420_q75, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeTurbo, progressive_420_q75, true)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeTurbo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
