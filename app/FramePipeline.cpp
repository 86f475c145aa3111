/*
 * Runs the read-ahead of a render: worker threads loop over Claim, Prepare and Deliver while the
 * render's thread calls Take. lock guards the counters, nextToClaim and the slots, and changed
 * wakes both sides after each change.
 */
#include "FramePipeline.h"

#include "FrameSource.h"

#include <algorithm>

FramePipeline::FramePipeline(const FrameList& frames, unsigned width, unsigned workerCount, unsigned lookaheadFrames)
    : frames(frames), width(width), lookahead(std::max(lookaheadFrames, 1u)), nextToClaim(frames.Begin()),
      waiting(lookahead)
{
    for (unsigned i = 0; i < workerCount; ++i)
        workers.emplace_back([this] { Work(); });
}

FramePipeline::~FramePipeline()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // Workers waiting in Claim wake, see stopping and return; a worker still reading finishes
        // and delivers its frame before join returns.
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

unsigned FramePipeline::WorkersFor(unsigned threads)
{
    // The render's own thread counts as one of the threads: 4 threads give 3 workers, and 1 thread
    // gives none, so Take reads on the caller's thread.
    return threads > 1 ? threads - 1 : 0;
}

unsigned FramePipeline::LookaheadFor(unsigned threads)
{
    return std::max(threads, 2u);
}

FramePipeline::Frame FramePipeline::Prepare(const FrameList::Position& at, std::string path, unsigned width)
{
    Frame frame;
    frame.at = at;
    frame.image = FrameSource::OpenFrame(path);
    frame.ready = frame.image && FrameSource::PrepareFrame(*frame.image, path, width);
    frame.path = std::move(path);
    return frame;
}

FramePipeline::Frame FramePipeline::Take()
{
    if (workers.empty()) {
        const FrameList::Position at = nextToClaim;
        frames.Advance(nextToClaim);
        return Prepare(at, frames.PathAt(at), width);
    }
    std::unique_lock<std::mutex> guard(lock);
    // Frame number taken sits in slot taken % lookahead; the wait lasts until a worker delivers
    // exactly that index, however many later frames are already ready.
    Slot& slot = waiting[static_cast<size_t>(taken % static_cast<long long>(waiting.size()))];
    changed.wait(guard, [&] { return slot.index == taken; });
    Frame frame = std::move(slot.frame);
    slot.index = -1;
    ++taken;
    guard.unlock();
    changed.notify_all();
    return frame;
}

void FramePipeline::Work()
{
    long long index = 0;
    FrameList::Position at;
    while (Claim(index, at))
        Deliver(index, Prepare(at, frames.PathAt(at), width));
}

bool FramePipeline::Claim(long long& index, FrameList::Position& at)
{
    std::unique_lock<std::mutex> guard(lock);
    // Claiming only while claimed < taken + lookahead keeps at most lookahead frames unfinished,
    // so no two share a slot: with lookahead 4 and taken 10, frames 10 to 13 may be claimed, and
    // 14 waits for a Take.
    changed.wait(guard, [&] { return stopping || claimed < taken + static_cast<long long>(lookahead); });
    if (stopping || frames.AtEnd(nextToClaim))
        return false;
    index = claimed++;
    at = nextToClaim;
    frames.Advance(nextToClaim);
    return true;
}

void FramePipeline::Deliver(long long index, Frame frame)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        Slot& slot = waiting[static_cast<size_t>(index % static_cast<long long>(waiting.size()))];
        slot.frame = std::move(frame);
        slot.index = index;
    }
    changed.notify_all();
}
