#pragma once
// Encodes uncompressed RGB frames to WMV8 and writes them into an ASF file:
// one colour conversion to planar YUV 4:2:0 and one encode per frame.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "VideoInput.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace platform::mediawriter {

class AsfVideoEncoder {
public:
    // Opens the encoder at the input's size with bitRate as its target and
    // the frame rate of the input's frame period, then creates the file and
    // writes its header. Null on failure, leaving no file behind; systemError
    // then holds the file's system error, if that was the cause.
    static std::unique_ptr<AsfVideoEncoder> Open(const std::string& path, const VideoInput& input, uint32_t bitRate,
                                                 int& systemError);
    ~AsfVideoEncoder();
    AsfVideoEncoder(const AsfVideoEncoder&) = delete;
    AsfVideoEncoder& operator=(const AsfVideoEncoder&) = delete;

    // pixels holds one frame laid out as the input describes it. The file
    // stores times in milliseconds, so sampleTime (100-nanosecond units) must
    // fall in a later millisecond than the previous frame's.
    bool Encode(const uint8_t* pixels, uint64_t sampleTime, bool keyFrame);
    // Drains the encoder, writes the file's index and closes it.
    bool Finish();
    // The first system error of the file (an errno value), 0 when none.
    int SystemError() const { return systemError; }

private:
    explicit AsfVideoEncoder(const VideoInput& input);
    bool CreateFormat(const std::string& path);
    bool OpenCodec(uint32_t bitRate);
    bool OpenConverter();
    bool OpenFile(const std::string& path);
    void Convert(const uint8_t* pixels);
    bool WritePackets();
    // Keeps the system error behind a failed file operation's result.
    bool Succeeded(int result);

    struct Deleter {
        void operator()(AVCodecContext* context) const;
        void operator()(AVFormatContext* context) const;
        void operator()(AVFrame* frame) const;
        void operator()(AVPacket* packet) const;
        void operator()(SwsContext* context) const;
    };

    VideoInput input;
    std::unique_ptr<AVFormatContext, Deleter> format;
    std::unique_ptr<AVCodecContext, Deleter> codec;
    // libswscale for 24- and 16-bit rows; none for 32-bit rows, which the
    // imaging library's own conversion takes.
    std::unique_ptr<SwsContext, Deleter> converter;
    std::unique_ptr<AVFrame, Deleter> frame;
    std::unique_ptr<AVPacket, Deleter> packet;
    AVStream* stream = nullptr;
    // File times, in milliseconds, of the frames sent to the encoder whose
    // packets have not come out yet (the encoder keeps their order).
    std::deque<int64_t> pendingTimes;
    int64_t framesSent = 0;
    int64_t lastMilliseconds = -1;
    int systemError = 0;
};

}  // namespace platform::mediawriter
