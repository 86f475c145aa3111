/*
 * Owns a codec context, a packet and a ring of reusable pictures. The caller takes a picture with
 * NextPicture, fills it and hands it to Post, whose job runs Send on the worker; Finish drains the
 * codec. Packets are matched to frame numbers and times through a queue filled on each accepted
 * send, then go to the shared sequencer.
 */
#include "GroupEncoder.h"

#include "AvLibrary.h"
#include "PacketSequencer.h"

namespace platform::mediawriter {

GroupEncoder::GroupEncoder(PacketSequencer& sequencer, bool threaded, size_t pictures)
    : sequencer(sequencer), pictures(pictures), encoding(threaded)
{
}

bool GroupEncoder::Open(const VideoInput& input, uint32_t bitRate, int groupLength, bool globalHeader)
{
    const AVCodec* wmv2 = Av().avcodec_find_encoder(AV_CODEC_ID_WMV2);
    if (!wmv2)
        return false;
    codec.reset(Av().avcodec_alloc_context3(wmv2));
    packet.reset(Av().av_packet_alloc());
    if (!codec || !packet)
        return false;
    AVRational period;
    // Reduces the frame period to a fraction of a second: 400000 units give 1/25, so the time base
    // is 1/25 and the frame rate 25/1.
    Av().av_reduce(&period.num, &period.den, input.averageTimePerFrame, kTimeUnitsPerSecond, INT32_MAX);
    width = input.width;
    height = input.height;
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->bit_rate = bitRate;
    codec->time_base = period;
    codec->framerate = av_inv_q(period);
    codec->gop_size = groupLength;
    codec->thread_count = 1;
    if (globalHeader)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return Av().avcodec_open2(codec.get(), wmv2, nullptr) >= 0;
}

AVFrame* GroupEncoder::NextPicture()
{
    // The picture last took the frame posted pictures.size() frames ago.
    if (!encoding.WaitUntilAtMost(pictures.size() - 1))
        return nullptr;
    // With 12 pictures, the thirteenth frame (framesPosted 12) reuses slot 0 once at most 11 jobs
    // are unfinished; since jobs finish in order, frame 0's job is done.
    std::unique_ptr<AVFrame, AvDeleter>& picture = pictures[static_cast<size_t>(framesPosted) % pictures.size()];
    if (!picture) {
        picture.reset(Av().av_frame_alloc());
        if (!picture)
            return nullptr;
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        if (Av().av_frame_get_buffer(picture.get(), 0) < 0) {
            picture.reset();
            return nullptr;
        }
    }
    // The encoder may still hold the picture's buffer.
    if (Av().av_frame_make_writable(picture.get()) < 0)
        return nullptr;
    return picture.get();
}

bool GroupEncoder::Post(AVFrame* picture, int64_t frame, int64_t milliseconds, bool keyFrame)
{
    picture->pts = frame;
    picture->pict_type = keyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    ++framesPosted;
    return encoding.Post([this, picture, frame, milliseconds] { return Send(picture, frame, milliseconds); });
}

bool GroupEncoder::Send(AVFrame* picture, int64_t frame, int64_t milliseconds)
{
    if (Av().avcodec_send_frame(codec.get(), picture) < 0)
        return false;
    // Recorded only once the codec took the frame, so each pending entry stands for a frame inside
    // the codec.
    pending.emplace_back(frame, milliseconds);
    return PassPackets();
}

bool GroupEncoder::PassPackets()
{
    for (;;) {
        const int received = Av().avcodec_receive_packet(codec.get(), packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        // A packet with no pending entry cannot be matched to a frame, so it counts as a failure.
        if (received < 0 || pending.empty())
            return false;
        const auto [frame, milliseconds] = pending.front();
        pending.pop_front();
        if (!sequencer.Add(frame, milliseconds, *packet))
            return false;
    }
}

bool GroupEncoder::Finish()
{
    // A null frame starts the drain; PassPackets then runs until the codec reports the end.
    return encoding.WaitUntilAtMost(0) && Av().avcodec_send_frame(codec.get(), nullptr) >= 0 && PassPackets();
}

}  // namespace platform::mediawriter
