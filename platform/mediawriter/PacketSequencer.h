#pragma once
// Writes the packets of a movie's frames into its file in frame order, while
// several encoders make them: a packet that comes out before those of an
// earlier frame waits here until they are written.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "AvDeleter.h"

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace platform::mediawriter {

class PacketSequencer {
public:
    // Sets stream to count milliseconds; every frame lasts frameMilliseconds.
    // Packets are added once format's file is open and its header written.
    PacketSequencer(AVFormatContext& format, AVStream& stream, int64_t frameMilliseconds);
    PacketSequencer(const PacketSequencer&) = delete;
    PacketSequencer& operator=(const PacketSequencer&) = delete;

    // Takes over packet's contents as the packet of frame (counted from 0),
    // shown at milliseconds, and writes every packet that is now next in
    // line. Safe to call from several threads. Once a write failed, nothing
    // more is written and every call fails.
    bool Add(int64_t frame, int64_t milliseconds, AVPacket& packet);
    // Writes the packets still waiting, in frame order, passing over frames
    // that gave no packet. Call once no encoder adds packets any more.
    bool Flush();
    // Keeps the system error behind a failed file operation's result; true
    // when result is a success.
    bool Succeeded(int result);
    // The first system error of the file (an errno value), 0 when none.
    int SystemError() const { return systemError; }

private:
    // Writes the waiting packets from the one of nextFrame on, up to the
    // first frame whose packet has not come yet; the caller holds lock.
    bool WriteInOrder();
    bool Write(AVPacket& packet);

    AVFormatContext& format;
    AVStream& stream;
    const int64_t frameMilliseconds;
    std::mutex lock;
    // Packets by frame, their times already set.
    std::map<int64_t, std::unique_ptr<AVPacket, AvDeleter>> waiting;
    int64_t nextFrame = 0;
    bool failed = false;
    std::atomic<int> systemError{0};
};

}  // namespace platform::mediawriter
