/*
 * Runs ffprobe and ffmpeg through the shell and turns their text output into test data. Probe
 * collects stream fields from -show_streams, and packet times and durations of the first video
 * stream from a CSV listing. DecodeBgra splits ffmpeg's raw BGRA output into whole frames, and
 * Psnr compares two such frames. Quote single-quotes each path for the shell, and Run reports
 * whether the command exited with status 0.
 */
#include "MovProbe.h"

#include "MovieEngine.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sstream>

namespace movtest {
namespace {

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Output of a shell command; succeeded is false when it fails.
std::string Run(const std::string& command, bool& succeeded)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        succeeded = false;
        return output;
    }
    // Reads 64 KiB at a time, appending until fread returns 0 at the end of the output.
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // pclose gives 0 only for a command that exited with 0, so a non-zero exit marks failure even
    // when output was read.
    succeeded = pclose(pipe) == 0;
    return output;
}

void ReadStreamLine(const std::string& key, const std::string& value, ProbedStream& stream)
{
    // Keys not listed are ignored; atoi gives 0 for a width or height that is not a number.
    if (key == "codec_name")
        stream.codecName = value;
    else if (key == "codec_tag_string")
        stream.codecTag = value;
    else if (key == "time_base")
        stream.timeBase = value;
    else if (key == "width")
        stream.width = std::atoi(value.c_str());
    else if (key == "height")
        stream.height = std::atoi(value.c_str());
}

}  // namespace

ProbeResult Probe(const std::string& path)
{
    ProbeResult result;
    std::istringstream streams(Run("ffprobe -v error -show_streams " + Quote(path) + " 2>/dev/null", result.opened));
    std::string line;
    while (std::getline(streams, line)) {
        // Each [STREAM] header opens a new entry; key=value lines before the first header are
        // dropped, and the closing [/STREAM] has no '=', so it is ignored.
        if (line == "[STREAM]")
            result.streams.emplace_back();
        const size_t equals = line.find('=');
        if (equals != std::string::npos && !result.streams.empty())
            ReadStreamLine(line.substr(0, equals), line.substr(equals + 1), result.streams.back());
    }
    bool listed = false;
    // listed is never checked: a failed listing just leaves both packet lists empty.
    std::istringstream packets(Run("ffprobe -v error -select_streams v:0 -show_entries packet=pts,duration -of csv=p=0 " +
                                       Quote(path) + " 2>/dev/null",
                                   listed));
    while (std::getline(packets, line)) {
        int64_t pts = 0;
        int64_t duration = 0;
        // A line that does not hold two integers, such as one with N/A for the duration, is
        // skipped whole, so the two lists always have the same length.
        if (std::sscanf(line.c_str(), "%" SCNd64 ",%" SCNd64, &pts, &duration) != 2)
            continue;
        result.packetTimes.push_back(pts);
        result.packetDurations.push_back(duration);
    }
    return result;
}

std::vector<std::vector<uint8_t>> DecodeBgra(const std::string& path, int width, int height)
{
    bool succeeded = false;
    const std::string raw =
        Run("ffmpeg -v error -i " + Quote(path) + " -f rawvideo -pix_fmt bgra - 2>/dev/null", succeeded);
    std::vector<std::vector<uint8_t>> frames;
    // 4 bytes per pixel: a 96x61 movie gives 23424-byte frames.
    const size_t frameBytes = static_cast<size_t>(width) * height * 4;
    if (!succeeded || frameBytes == 0)
        return frames;
    // A trailing partial frame is dropped.
    for (size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes)
        frames.emplace_back(raw.begin() + static_cast<std::ptrdiff_t>(at),
                            raw.begin() + static_cast<std::ptrdiff_t>(at + frameBytes));
    return frames;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Mismatched or empty input gives 0, below any threshold a test asks for.
    if (a.size() != b.size() || a.empty())
        return 0;
    double squares = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // In BGRA order every fourth byte is alpha, and it is skipped.
        if (i % 4 == 3)
            continue;
        const double difference = double(a[i]) - double(b[i]);
        squares += difference * difference;
        ++count;
    }
    // Identical colour bytes would mean dividing by zero, so 99 stands for them.
    if (squares == 0)
        return 99;
    // With the mean square error over colour bytes, an error of 1 on every byte gives 10 *
    // log10(65025), about 48.1 dB.
    return 10 * std::log10(255.0 * 255.0 / (squares / double(count)));
}

std::string EngineHooks::LibraryFolder()
{
    const char* bin = std::getenv("STROBIX_BIN_DIR");
    return std::string(bin ? bin : ".") + "/../lib/";
}

EngineHooks::EngineHooks()
{
    module = dlopen((LibraryFolder() + movieengine::kModuleFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
}

EngineHooks::~EngineHooks()
{
    if (!module)
        return;
    Fail(nullptr, 0, 0);
    dlclose(module);
}

void EngineHooks::Fail(const char* operation, int32_t skip, int32_t count)
{
    auto inject = reinterpret_cast<movieengine::InjectFaultFunction>(dlsym(module, movieengine::kInjectFaultExport));
    if (inject)
        inject(operation, skip, count);
}

int32_t EngineHooks::LiveObjects() const
{
    auto live = reinterpret_cast<movieengine::LiveObjectsFunction>(dlsym(module, movieengine::kLiveObjectsExport));
    // -2 means the module has no live-object export.
    return live ? live() : -2;
}

}  // namespace movtest
