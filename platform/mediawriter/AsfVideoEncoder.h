#pragma once
// Encodes uncompressed RGB frames to WMV8 and writes them into an ASF file:
// one colour conversion to planar YUV 4:2:0 and one encode per frame. The
// conversion runs on the caller's thread; with encoding ahead, the encode and
// the file writes of a frame run on a thread of their own while the caller
// converts the next one.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "OrderedWorker.h"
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
                                                 bool encodeAhead, int& systemError);
    ~AsfVideoEncoder();
    AsfVideoEncoder(const AsfVideoEncoder&) = delete;
    AsfVideoEncoder& operator=(const AsfVideoEncoder&) = delete;

    // pixels holds one frame laid out as the input describes it; it is
    // converted before the call returns. The file stores times in
    // milliseconds, so sampleTime (100-nanosecond units) must fall in a later
    // millisecond than the previous frame's. When encoding ahead, a failure to
    // encode or write a frame is reported by the calls after it.
    bool Encode(const uint8_t* pixels, uint64_t sampleTime, bool keyFrame);
    // Waits for the frames still being encoded, drains the encoder, writes
    // the file's index and closes it.
    bool Finish();
    // The first system error of the file (an errno value), 0 when none; read
    // it after a call that failed.
    int SystemError() const { return systemError; }

private:
    AsfVideoEncoder(const VideoInput& input, bool encodeAhead);
    bool CreateFormat(const std::string& path);
    bool OpenCodec(uint32_t bitRate);
    bool OpenConverter();
    bool OpenFile(const std::string& path);
    void Convert(const uint8_t* pixels, AVFrame* picture);
    // Encodes picture and writes the packets that come out.
    bool Send(AVFrame* picture, int64_t milliseconds);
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
    // Frames go into these in turn: one is converted while the encoder
    // takes the other.
    std::array<std::unique_ptr<AVFrame, Deleter>, 2> pictures;
    std::unique_ptr<AVPacket, Deleter> packet;
    AVStream* stream = nullptr;
    // File times, in milliseconds, of the frames sent to the encoder whose
    // packets have not come out yet (the encoder keeps their order).
    std::deque<int64_t> pendingTimes;
    int64_t framesSent = 0;
    int64_t lastMilliseconds = -1;
    int systemError = 0;
    // Last: it finishes its jobs, which use everything above, before those
    // go away.
    OrderedWorker encoding;
};

}  // namespace platform::mediawriter
