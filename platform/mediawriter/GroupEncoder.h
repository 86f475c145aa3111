#pragma once
// One WMV8 encoder of a movie whose groups of pictures are shared out among
// several: it encodes the frames of the groups it is given, in order, on a
// thread of its own when asked, and hands each packet to the movie's
// PacketSequencer. Every group starts with a key frame and its other frames
// refer only to earlier frames of the same group, so the groups of several
// encoders make one valid stream once their packets are in frame order.
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "AvDeleter.h"
#include "OrderedWorker.h"
#include "VideoInput.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace platform::mediawriter {

class PacketSequencer;

class GroupEncoder {
public:
    // pictures: how many converted frames may wait for this encoder.
    GroupEncoder(PacketSequencer& sequencer, bool threaded, size_t pictures);
    GroupEncoder(const GroupEncoder&) = delete;
    GroupEncoder& operator=(const GroupEncoder&) = delete;

    // Opens the encoder at the input's size and frame period, with bitRate
    // as its target; groupLength frames make a group.
    bool Open(const VideoInput& input, uint32_t bitRate, int groupLength, bool globalHeader);
    const AVCodecContext& Codec() const { return *codec; }
    // The picture this encoder's next frame is to be converted into, once
    // the frame that took it last is encoded; null once a frame failed.
    AVFrame* NextPicture();
    // Queues the encode of the picture NextPicture gave as the movie's frame
    // number frame, shown at milliseconds.
    bool Post(AVFrame* picture, int64_t frame, int64_t milliseconds, bool keyFrame);
    // Whether an encode or a write of this encoder's frames failed.
    bool Failed() { return encoding.Failed(); }
    // Waits for the queued frames, then drains the encoder.
    bool Finish();

private:
    bool Send(AVFrame* picture, int64_t frame, int64_t milliseconds);
    // Hands the packets that came out to the sequencer.
    bool PassPackets();

    PacketSequencer& sequencer;
    // The picture size, kept apart from the encoder, which its thread uses.
    int width = 0;
    int height = 0;
    std::unique_ptr<AVCodecContext, AvDeleter> codec;
    std::unique_ptr<AVPacket, AvDeleter> packet;
    // Used in turn, each made on first use.
    std::vector<std::unique_ptr<AVFrame, AvDeleter>> pictures;
    int64_t framesPosted = 0;
    // Frame numbers and times of the frames sent whose packets have not come
    // out yet (the encoder keeps their order).
    std::deque<std::pair<int64_t, int64_t>> pending;
    // Last: it finishes its jobs, which use everything above, before those
    // go away.
    OrderedWorker encoding;
};

}  // namespace platform::mediawriter
