#pragma once
// Writes the frames of one render into a QuickTime movie (".mov") with one
// video track of Photo-JPEG samples, through the QuickTime client layer. The
// render driver constructs it, sets the sample duration and quality, calls
// Create with the shared frame bitmap, WriteFrame once per frame, then
// Finish, and deletes it. The writer wraps that very bitmap, so each frame is
// compressed from whatever the bitmap holds at the call. A writer that holds
// frames adds a frame's sample when the next frame comes or at Finish, so
// that HoldFrame can still make it last longer.
#include "QuickTimeClient.h"

#include <cstdint>

namespace platform::bitmap {
class DibSection;
class MemoryDC;
}  // namespace platform::bitmap

class MovWriter {
public:
    using HResult = int32_t;
    static constexpr HResult E_FAIL = static_cast<HResult>(0x80004005u);

    enum State : int32_t { Idle = 0, Created = 1, Writing = 2 };

    // Initialises QuickTime; when that fails, tells the user what to install
    // and leaves a writer whose Create fails.
    MovWriter();
    // Finishes a writer that was not finished.
    ~MovWriter();
    MovWriter(const MovWriter&) = delete;
    MovWriter& operator=(const MovWriter&) = delete;

    // In media units (1/600 s unless another time scale is set); set before
    // Create. The engine refuses samples that do not last a positive time.
    void SetSampleDuration(quicktime::TimeValue duration) { sampleDuration = duration; }
    // Media units per second, 600 unless set before Create: a rate that 600
    // units do not hold exactly gets a time scale that does.
    void SetTimeScale(quicktime::TimeScale scale) { timeScale = scale; }
    // codecLowQuality, codecNormalQuality or codecHighQuality; set before Create.
    void SetQuality(quicktime::CodecQ codecQuality) { quality = codecQuality; }
    // True: each frame waits to be added until the next one comes, so that
    // HoldFrame can lengthen it (a refused sample then fails the next
    // WriteFrame). Set before Create.
    void SetHoldFrames(bool hold) { holdFrames = hold; }

    // Creates the movie file (replacing one of that name) with its track and
    // media, sized like bitmap. 0, or E_FAIL after the message is shown and
    // everything opened is released.
    HResult Create(const platform::bitmap::MemoryDC& dc, const platform::bitmap::DibSection& bitmap,
                   const char* movieFileName);
    // Adds the bitmap's current frame: the operation of the current state.
    // time receives the media time of the frame added (it may be null).
    HResult WriteFrame(quicktime::TimeValue* time);
    // Makes the last frame written last one sample duration longer: it stays
    // on screen for the time of a frame that is missing. E_FAIL when the
    // writer does not hold frames or no frame was written yet.
    HResult HoldFrame();
    // Completes the movie when frames are being written, closes everything
    // and releases QuickTime. Calls after the first do nothing. E_FAIL when
    // the file could not be completed or closed.
    HResult Finish();

    State CurrentState() const { return state; }
    // True once writing the movie file failed (a full disk, a file grown
    // past its limit, an I/O error): the movie cannot be completed.
    bool FileFailed() const { return fileError != quicktime::noErr; }
    // The system's error number behind that failure (EIO when the engine
    // gave no system reason).
    int SystemError() const;

private:
    using Operation = HResult (MovWriter::*)(quicktime::TimeValue*);

    HResult WriteWhileIdle(quicktime::TimeValue* time);
    HResult Begin(quicktime::TimeValue* time);
    HResult AddFrame(quicktime::TimeValue* time);
    // Adds the sample that waits in the compression buffer; false when the
    // movie refused it.
    bool AddPendingSample();
    HResult Fail(const char* message);
    // Keeps the first failure of the movie file; false when error is one.
    bool FileOk(quicktime::OSErr error);
    void CompleteMovie();
    void CleanUp();

    quicktime::CGrafPtr savedPort = nullptr;
    quicktime::GDHandle savedDevice = nullptr;
    quicktime::GWorldPtr offscreenWorld = nullptr;
    quicktime::Track track = nullptr;
    quicktime::Media media = nullptr;
    quicktime::Movie movie = nullptr;
    quicktime::Str255 movieName = {};
    int16_t fileReference = 0;
    quicktime::Rect frameRect;
    quicktime::Handle compressedData = nullptr;
    quicktime::Ptr compressedDataPointer = nullptr;
    State state = Idle;
    quicktime::ImageDescriptionHandle imageDescription = nullptr;
    quicktime::CodecQ quality = quicktime::codecNormalQuality;
    quicktime::TimeValue sampleDuration = 25;
    quicktime::TimeScale timeScale = 600;
    // The compressed frame that waits to be added, its size and how long it
    // lasts; the media time it will start at.
    bool holdFrames = false;
    bool samplePending = false;
    uint32_t pendingSize = 0;
    quicktime::TimeValue pendingDuration = 0;
    quicktime::TimeValue nextSampleTime = 0;
    quicktime::CompressorComponent compressor = nullptr;
    quicktime::CodecType codecType = quicktime::kJPEGCodecType;
    Operation operations[3] = {&MovWriter::WriteWhileIdle, &MovWriter::Begin, &MovWriter::AddFrame};
    // True from a successful InitializeQTML to Finish: the writer releases
    // only the QuickTime it holds, and only once.
    bool holdsQuickTime = false;
    quicktime::OSErr fileError = quicktime::noErr;
};
