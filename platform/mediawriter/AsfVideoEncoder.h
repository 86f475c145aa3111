#pragma once
// Encodes uncompressed RGB frames to WMV8 and writes them into an ASF file:
// one colour conversion to planar YUV 4:2:0 and one encode per frame. The
// frames come in groups of kGroupLength, each starting with a key frame, and
// the groups go in turn to kGroupEncoders encoders, so that the encoders run
// side by side when encoding ahead, each with up to a group of frames
// converted ahead. The share-out is fixed, so the file is
// the same whether or not the encoders run ahead on threads of their own.
// The conversion runs on the caller's thread.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "AvDeleter.h"
#include "GroupEncoder.h"
#include "PacketSequencer.h"
#include "VideoInput.h"

struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct SwsContext;

namespace platform::mediawriter {

class AsfVideoEncoder {
public:
    // Frames in a group of pictures: the codec's usual key frame interval.
    static constexpr int kGroupLength = 12;
    static constexpr size_t kGroupEncoders = 2;

    // Opens the encoders at the input's size with bitRate as the movie's
    // target and the frame rate of the input's frame period, then creates
    // the file and writes its header. Null on failure, leaving no file
    // behind; systemError then holds the file's system error, if that was
    // the cause.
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
    // Waits for the frames still being encoded, drains the encoders, writes
    // the file's index and closes it.
    bool Finish();
    // The first system error of the file (an errno value), 0 when none; read
    // it after a call that failed.
    int SystemError() const;

private:
    explicit AsfVideoEncoder(const VideoInput& input);
    bool CreateFormat(const std::string& path);
    bool OpenCodecs(uint32_t bitRate, bool encodeAhead);
    bool OpenConverter();
    bool OpenFile(const std::string& path);
    void Convert(const uint8_t* pixels, AVFrame* picture);
    bool AnyFailed();

    VideoInput input;
    std::unique_ptr<AVFormatContext, AvDeleter> format;
    AVStream* stream = nullptr;
    std::unique_ptr<PacketSequencer> sequencer;
    // libswscale for 24- and 16-bit rows; none for 32-bit rows, which the
    // imaging library's own conversion takes.
    std::unique_ptr<SwsContext, AvDeleter> converter;
    int64_t framesSent = 0;
    int64_t lastMilliseconds = -1;
    // Last: they finish their jobs, which use everything above, before
    // those go away.
    std::array<std::unique_ptr<GroupEncoder>, kGroupEncoders> encoders;
};

}  // namespace platform::mediawriter
