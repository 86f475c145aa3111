#pragma once
// The render driver: what the render window does while it runs. Each idle
// turn takes the next frame, read through the frame source (ahead, on worker
// threads, when the job has more than one thread), copies it into the one
// shared 32-bit frame bitmap and hands that to the movie writer of the chosen
// output; the window offers pause, stop (keep the movie) and cancel (remove
// it). It knows no toolkit: a backend of the user interface layer runs the
// window around it.
#include "DibSection.h"
#include "FrameList.h"
#include "FramePipeline.h"
#include "MovWriter.h"
#include "RenderJob.h"
#include "TImage.h"
#include "TemporaryMovie.h"
#include "UserInterface.h"
#include "WmvWriter.h"

#include <memory>
#include <string>
#include <vector>

class RenderDriver : public platform::ui::RenderSession {
public:
    // How the window ended: still running, OK (Stop, completion, the end of
    // the render) or Cancel (the movie is to be removed).
    enum class Result { Running, Ok, Cancel };

    RenderDriver(RenderJob job, int backgroundColor);
    // Window destruction: finishes any writer and releases the bitmap.
    ~RenderDriver() override;

    void OnIdle() override;
    void TogglePause() override;
    void Stop() override;
    void Cancel() override;
    void StopOnSignal(int signalNumber) override;
    bool IsRunning() const override { return result == Result::Running; }
    platform::ui::RenderStatus Status() const override;
    std::string Summary() const override;
    platform::ui::RenderLabels Labels() const override;
    platform::ui::PreviewFrame Preview() const override;

    // One frame step; false ends the render.
    bool RenderNextFrame();

    Result GetResult() const { return result; }
    // True when the render ended because of a failure (a writer that could
    // not be created, a frame error that ended it, no frame at all).
    bool EndedOnError() const { return endedOnError; }
    // Frames the writer accepted.
    long long FramesWritten() const { return framesWritten; }
    // Frames taken from the list that could not be read (left out, or shown
    // as the frame before them with --missing hold).
    long long FramesSkipped() const { return framesSkipped; }
    // Skipped frames whose time the frame before them filled.
    long long FramesHeld() const { return framesHeld; }
    // The signal that stopped the render, 0 when none did.
    int StopSignalNumber() const { return stopSignalNumber; }
    bool IsPaused() const { return paused; }

    static const char* QualityName(int quality);
    static int CodecQuality(int quality);

private:
    // A run of neighbouring frames of one sequence that failed for one
    // reason; positions in the sequence.
    struct SkippedRun {
        size_t sequence = 0;
        int64_t first = 0;
        int64_t last = 0;
        std::string reason;
        // The frame before stays on screen for the run's time.
        bool held = false;
    };

    bool FrameError(const std::string& path, const FrameList::Position& at);
    bool AskToGoOn(const std::string& path);
    bool SkipWithoutAsking(const std::string& path, const FrameList::Position& at, const std::string& reason);
    void RecordSkipped(const FrameList::Position& at, const std::string& reason, bool held);
    // With --missing hold, shows the frame before a skipped one for its
    // time; true when it did (there is no frame before the first).
    bool HoldPreviousFrame();
    // False when writing the movie failed: the render ends.
    bool WriterStillWriting();
    void CloseSkippedRun();
    std::string RunText(const SkippedRun& run) const;
    void TellSummary();
    // The length of the movie written so far.
    double MovieSeconds() const;
    bool StartMovie();
    bool CreateBitmap();
    void CopyIntoBitmap();
    void WriteFrame();
    bool WriterFailed() const;
    void Complete();
    void StopKeepingTheMovie();
    // Finishes the writer and puts the movie at its name, once; false when
    // there is no movie to keep.
    bool CloseMovie();
    // False when the writer could not finish the file.
    bool FinishWriter();
    void ReportWriteError();
    void AskToOpenMovie();
    void PauseForQuestion();

    RenderJob job;
    int backgroundColor;

    long long frameCounter = 0;
    long long frameTotal = 0;
    FrameList::Position nextFrame;
    int percent = 0;
    bool paused = false;
    bool inStep = false;
    bool firstFrame = true;
    std::string currentPath;
    // Reads frames ahead on worker threads; made at the first frame.
    std::unique_ptr<FramePipeline> pipeline;
    std::unique_ptr<TImage> image;
    unsigned bufferLength = 0;
    std::unique_ptr<platform::bitmap::MemoryDC> memoryDC;
    std::unique_ptr<platform::bitmap::DibSection> bitmap;
    std::unique_ptr<MovWriter> movWriter;
    std::unique_ptr<WmvWriter> wmvWriter;

    TemporaryMovie output;
    Result result = Result::Running;
    bool endedOnError = false;
    long long framesWritten = 0;
    int stopSignalNumber = 0;
    long long framesSkipped = 0;
    long long framesHeld = 0;
    std::vector<SkippedRun> skippedRuns;
    // The last run can still grow.
    bool runOpen = false;
    // The system's error number of a failed write, 0 when it is not known.
    int writeError = 0;
    bool movieClosed = false;
    bool movieKept = false;
};
