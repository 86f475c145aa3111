#pragma once
// Reads a movie back with the reference tools: ffprobe for its streams and
// packet times, ffmpeg for its decoded frames.
#include <cstdint>
#include <string>
#include <vector>

namespace movieprobe {

struct Packet {
    int64_t milliseconds = 0;
    bool keyFrame = false;
    int64_t pts = 0;       // in the stream's time base
    int64_t duration = 0;  // in the stream's time base
};

struct Stream {
    std::string type;      // "video", "audio", ...
    std::string codec;     // ffprobe's codec name
    int width = 0;
    int height = 0;
    std::string codecTag;  // e.g. "jpeg"
    std::string timeBase;  // e.g. "1/600"
    std::string frameRate;  // ffprobe's r_frame_rate, e.g. "24000/1001"
};

struct Probe {
    bool ok = false;  // ffprobe read the file
    std::vector<Stream> streams;
    std::vector<Packet> packets;  // of the video streams, in file order
    double seconds = 0;           // the file's duration
};

Probe ProbeMovie(const std::string& path);

// The packets' durations and presentation times, in the stream's time base.
std::vector<int64_t> Durations(const Probe& probe);
std::vector<int64_t> Times(const Probe& probe);

// Every frame of the first video stream as bytes blue, green, red, alpha,
// rows top to bottom, at the stream's own size; empty when ffmpeg fails.
std::vector<std::vector<uint8_t>> DecodeFrames(const std::string& path, int width, int height);

// Peak signal-to-noise ratio of the blue, green and red bytes of two BGRA
// pictures of the same size, in decibels (100 for identical pictures).
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace movieprobe
