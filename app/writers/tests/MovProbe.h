#pragma once
// Test helpers around the reference tools: what ffprobe reports of a movie
// file, its frames decoded back by ffmpeg, and the engine module's test hooks.
#include <cstdint>
#include <string>
#include <vector>

namespace movtest {

struct ProbedStream {
    std::string codecName;
    std::string codecTag;
    std::string timeBase;
    int width = 0;
    int height = 0;
};

struct ProbeResult {
    bool opened = false;  // ffprobe could read the file as a movie
    std::vector<ProbedStream> streams;
    std::vector<int64_t> packetDurations;  // of the first stream, in its time base
    std::vector<int64_t> packetTimes;
};

ProbeResult Probe(const std::string& path);

// Every frame of the movie as rows of blue, green, red, alpha bytes, top row
// first; empty when ffmpeg cannot decode it.
std::vector<std::vector<uint8_t>> DecodeBgra(const std::string& path, int width, int height);

// Peak signal-to-noise ratio of the colour bytes (alpha ignored) of two
// equally sized BGRA images, in dB; 99 for identical ones.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// The built engine module "QuickTime.qts", kept loaded for the object's
// lifetime (so the client finds it loaded), with its test hooks.
class EngineHooks {
public:
    EngineHooks();
    ~EngineHooks();
    EngineHooks(const EngineHooks&) = delete;
    EngineHooks& operator=(const EngineHooks&) = delete;

    static std::string LibraryFolder();
    bool Loaded() const { return module != nullptr; }
    void Fail(const char* operation, int32_t skip = 0, int32_t count = 1);
    int32_t LiveObjects() const;

private:
    void* module = nullptr;
};

}  // namespace movtest
