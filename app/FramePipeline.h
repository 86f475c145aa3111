#pragma once
// Reads and prepares the frames of a render ahead of the one being written.
// Worker threads take frames in list order, each reads and scales its frame
// through the frame source, and Take hands them out strictly in list order,
// so the render sees exactly what a sequential read would give. At most
// `lookahead` frames are read ahead of the last one taken; destroying the
// pipeline drops them. Without workers, Take reads the frame itself.
#include "FrameList.h"
#include "TImage.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FramePipeline {
public:
    struct Frame {
        FrameList::Position at;
        std::string path;
        // Null when no image class reads the file's format.
        std::unique_ptr<TImage> image;
        // The image holds the frame, display-ready at the movie width.
        bool ready = false;
    };

    // frames must outlive the pipeline and not change while it runs.
    FramePipeline(const FrameList& frames, unsigned width, unsigned workers, unsigned lookahead);
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // The next frame of the list; the caller checks that the list has one.
    Frame Take();

    // The frames a render on `threads` threads reads ahead with, and the
    // worker threads it uses (the render's own thread is one of them).
    static unsigned WorkersFor(unsigned threads);
    static unsigned LookaheadFor(unsigned threads);

private:
    struct Slot {
        long long index = -1;
        Frame frame;
    };

    static Frame Prepare(const FrameList::Position& at, std::string path, unsigned width);
    void Work();
    // Claims the next frame to read; false when there is none or the
    // pipeline stops.
    bool Claim(long long& index, FrameList::Position& at);
    void Deliver(long long index, Frame frame);

    const FrameList& frames;
    const unsigned width;
    const unsigned lookahead;

    std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    FrameList::Position nextToClaim;
    long long claimed = 0;
    long long taken = 0;
    // Frame i waits in waiting[i % waiting.size()].
    std::vector<Slot> waiting;
    std::vector<std::thread> workers;
};
