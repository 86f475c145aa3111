/*
 * Each Add detaches the encoder's packet into a new one, stamps it in milliseconds and files it by
 * frame number under the lock; WriteInOrder then writes the run of frames from nextFrame on. Write
 * records the first failure, after which Add and Flush refuse.
 */
#include "PacketSequencer.h"

#include "AvLibrary.h"

namespace platform::mediawriter {
namespace {

constexpr AVRational kMilliseconds{1, 1000};
// libav's codes of system errors are the negated error numbers; its own
// codes lie far below.
constexpr int kLargestSystemError = 4095;

}  // namespace

PacketSequencer::PacketSequencer(AVFormatContext& format, AVStream& stream, int64_t frameMilliseconds)
    : format(format), stream(stream), frameMilliseconds(frameMilliseconds)
{
    stream.time_base = kMilliseconds;
}

bool PacketSequencer::Succeeded(int result)
{
    if (result >= 0)
        return true;
    int none = 0;
    // compare_exchange keeps only the first system error, even when several threads fail at once;
    // library codes below -4095 are not kept.
    if (result >= -kLargestSystemError)
        systemError.compare_exchange_strong(none, -result);
    return false;
}

bool PacketSequencer::Add(int64_t frame, int64_t milliseconds, AVPacket& packet)
{
    std::unique_ptr<AVPacket, AvDeleter> kept(Av().av_packet_alloc());
    if (!kept)
        return false;
    Av().av_packet_move_ref(kept.get(), &packet);
    kept->pts = Av().av_rescale_q(milliseconds, kMilliseconds, stream.time_base);
    kept->dts = kept->pts;
    // Each frame lasts one frame period, the last one too.
    kept->duration = frameMilliseconds;
    kept->stream_index = stream.index;
    std::lock_guard<std::mutex> guard(lock);
    if (failed)
        return false;
    waiting.emplace(frame, std::move(kept));
    return WriteInOrder();
}

bool PacketSequencer::WriteInOrder()
{
    // With nextFrame 0 and frames 1 and 2 waiting, adding frame 0 writes 0, 1 and 2 and leaves
    // nextFrame at 3; frame 4 would wait.
    for (auto next = waiting.begin(); next != waiting.end() && next->first == nextFrame; next = waiting.begin()) {
        const bool written = Write(*next->second);
        waiting.erase(next);
        ++nextFrame;
        if (!written)
            return false;
    }
    return true;
}

bool PacketSequencer::Flush()
{
    std::lock_guard<std::mutex> guard(lock);
    if (failed)
        return false;
    // Map order is frame order, so gaps are passed over.
    for (auto& [frame, packet] : waiting)
        if (!Write(*packet))
            return false;
    waiting.clear();
    return true;
}

bool PacketSequencer::Write(AVPacket& packet)
{
    const int written = Av().av_write_frame(&format, &packet);
    Av().av_packet_unref(&packet);
    failed = !Succeeded(written);
    return !failed;
}

}  // namespace platform::mediawriter
