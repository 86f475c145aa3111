/*
 * Runs ffprobe and ffmpeg through a shell and parses what they print, so tests can check a written
 * movie against those tools. ProbeMovie splits ffprobe's compact output into lines and each line
 * into key-value fields. From those it collects stream descriptions, video packet timings and the
 * format duration into a Probe, whose packets Durations and Times flatten. DecodeFrames cuts
 * ffmpeg's raw BGRA output into equal frames, which Psnr compares two at a time.
 */
#include "MovieProbe.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace movieprobe {
namespace {

// Wraps the path in single quotes for the shell and turns each quote inside into '\'' (close,
// escaped quote, reopen), so a'b becomes 'a'\''b'.
std::string Quoted(const std::string& path)
{
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReadAll(const std::string& command, bool& ok)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ok = pipe != nullptr;
    if (!pipe)
        return output;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, got);
    // ok ends true only when popen succeeded and the command exited with status 0; the output read
    // so far is returned either way.
    ok = pclose(pipe) == 0;
    return output;
}

// One line of ffprobe's compact output, "section|key=value|...".
std::map<std::string, std::string> Fields(const std::string& line)
{
    std::map<std::string, std::string> fields;
    std::stringstream parts(line);
    std::string part;
    // The text before the first bar names the section. Later parts without '=' are skipped, and a
    // repeated key keeps its last value: packet|codec_type=video|pts=1001 gives section=packet,
    // codec_type=video, pts=1001.
    std::getline(parts, part, '|');
    fields["section"] = part;
    while (std::getline(parts, part, '|')) {
        const size_t equals = part.find('=');
        if (equals != std::string::npos)
            fields[part.substr(0, equals)] = part.substr(equals + 1);
    }
    return fields;
}

}  // namespace

Probe ProbeMovie(const std::string& path)
{
    Probe probe;
    const std::string output = ReadAll(
        "ffprobe -v error -show_entries stream=codec_type,codec_name,codec_tag_string,time_base,width,height,"
        "r_frame_rate -show_entries packet=codec_type,pts,pts_time,duration,flags -show_entries format=duration"
        " -of compact " + Quoted(path), probe.ok);
    std::stringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // Indexing with [] adds an empty string for any key the line lacks, so atoi, atoll and
        // atof read that key as 0.
        std::map<std::string, std::string> fields = Fields(line);
        if (fields["section"] == "packet" && fields["codec_type"] == "video") {
            const double seconds = std::stod(fields["pts_time"]);
            // Milliseconds are rounded from pts_time, so 0.041708 s gives 42; a packet counts as a
            // key frame when its flags start with K.
            probe.packets.push_back({std::llround(seconds * 1000), fields["flags"].starts_with("K"),
                                     std::atoll(fields["pts"].c_str()), std::atoll(fields["duration"].c_str())});
        } else if (fields["section"] == "stream") {
            probe.streams.push_back({fields["codec_type"], fields["codec_name"], std::atoi(fields["width"].c_str()),
                                     std::atoi(fields["height"].c_str()), fields["codec_tag_string"],
                                     fields["time_base"], fields["r_frame_rate"]});
        } else if (fields["section"] == "format") {
            probe.seconds = std::atof(fields["duration"].c_str());
        }
    }
    return probe;
}

std::vector<int64_t> Durations(const Probe& probe)
{
    std::vector<int64_t> durations;
    for (const Packet& packet : probe.packets)
        durations.push_back(packet.duration);
    return durations;
}

std::vector<int64_t> Times(const Probe& probe)
{
    std::vector<int64_t> times;
    for (const Packet& packet : probe.packets)
        times.push_back(packet.pts);
    return times;
}

std::vector<std::vector<uint8_t>> DecodeFrames(const std::string& path, int width, int height)
{
    bool ok = false;
    const std::string output = ReadAll(
        "ffmpeg -v error -i " + Quoted(path) + " -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt bgra -", ok);
    std::vector<std::vector<uint8_t>> frames;
    // Four bytes per pixel, so a 640x480 frame takes 1228800 bytes; trailing bytes short of a
    // whole frame are dropped.
    const size_t frameBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (!ok || frameBytes == 0)
        return frames;
    for (size_t at = 0; at + frameBytes <= output.size(); at += frameBytes)
        frames.emplace_back(output.begin() + static_cast<ptrdiff_t>(at),
                            output.begin() + static_cast<ptrdiff_t>(at + frameBytes));
    return frames;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    double squares = 0;
    size_t samples = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // Index 3 of each group of four bytes is alpha, which is left out.
        if (i % 4 == 3)
            continue;
        const double difference = double(a[i]) - double(b[i]);
        squares += difference * difference;
        ++samples;
    }
    if (squares == 0)
        return 100;
    // Mean squared error is squares/samples: two pixels each off by 1 in every colour give 6/6 =
    // 1, so 10*log10(65025), about 48.1 dB.
    return 10 * std::log10(255.0 * 255.0 * double(samples) / squares);
}

}  // namespace movieprobe
