/*
 * Drives one render from idle turns: each turn takes a decoded frame from a FramePipeline, copies
 * it into the shared 32-bit bitmap and passes it to the writer that StartMovie made, QuickTime or
 * Windows Media. The first good frame fixes the bitmap height and the buffer length, and opens the
 * movie; later frames only copy and write. A failed frame goes to a question, or, without a
 * person, to a skip-or-stop rule, and neighbouring skips are gathered into runs that are told as
 * one warning. Complete and the stop paths end in CloseMovie, which runs once. Cancel only sets
 * the result that IsRunning reads.
 */
#include "RenderDriver.h"

#include "FrameRate.h"
#include "FrameSource.h"
#include "Messages.h"
#include "Shell.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace ui = platform::ui;
namespace bitmap = platform::bitmap;

namespace {

// Paused idle turns sleep this long, so a paused render does not spin the idle loop at full speed.
constexpr auto kPausedSleep = std::chrono::milliseconds(50);

ui::Answer Ask(const std::string& text)
{
    return ui::MessageBox(text, messages::kAppName, ui::Buttons::YesNo, ui::Icon::Question);
}

void Tell(const std::string& text, ui::Icon icon)
{
    ui::MessageBox(text, messages::kAppName, ui::Buttons::Ok, icon);
}

// Fills pixels 32-bit pixels with a colour value 0x00BBGGRR, stored as the
// bytes blue, green, red and the value's top byte.
void FillPixels(uint8_t* out, size_t pixels, int color)
{
    const uint32_t value = static_cast<uint32_t>(color);
    const uint8_t pixel[4] = {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 24)};
    // pixels counts 4-byte pixels, not bytes; zero writes nothing.
    for (size_t i = 0; i < pixels; ++i)
        std::memcpy(out + 4 * i, pixel, 4);
}

}  // namespace

// frameTotal and nextFrame read job.frames after job has been moved in, which relies on job being
// declared before them in the class.
RenderDriver::RenderDriver(RenderJob renderJob, int backgroundColor)
    : job(std::move(renderJob)), backgroundColor(backgroundColor), frameTotal(job.frames.Size()),
      nextFrame(job.frames.Begin()), output(job.movieFileName)
{
}

// After CloseMovie both writers are already reset, so this only finishes a writer that was left
// open, as after Cancel.
RenderDriver::~RenderDriver()
{
    FinishWriter();
}

const char* RenderDriver::QualityName(int quality)
{
    // Low and high index the name table by their own value; any other value, out-of-range ones
    // included, gets the normal name.
    switch (quality) {
    case RenderJob::kLow:
    case RenderJob::kHigh: return messages::kQualityNames[quality];
    default: return messages::kQualityNames[RenderJob::kNormal];
    }
}

int RenderDriver::CodecQuality(int quality)
{
    switch (quality) {
    case RenderJob::kLow: return quicktime::codecLowQuality;
    case RenderJob::kHigh: return quicktime::codecHighQuality;
    // Unknown qualities fall back to normal codec quality, as in QualityName.
    default: return quicktime::codecNormalQuality;
    }
}

std::string RenderDriver::Summary() const
{
    return std::string("Framerate: ") + FrameRate(job.frameRate).Text() + "  Width: " + std::to_string(job.movieWidth) +
           "  Quality: " + QualityName(job.quality) + "  Movie File Name: " + job.movieFileName;
}

ui::RenderLabels RenderDriver::Labels() const
{
    char rate[32];
    // Two decimals, so 23.976 shows as 23.98, while Summary uses FrameRate's own text.
    std::snprintf(rate, sizeof rate, "%.2f", job.frameRate);
    return ui::RenderLabels{rate, std::to_string(job.movieWidth), QualityName(job.quality), job.movieFileName};
}

ui::PreviewFrame RenderDriver::Preview() const
{
    // The height stays 0 until the first good frame sets it, so no preview is offered before the
    // bitmap size is known; a failed frame has already reset image.
    if (!image || !image->GetImageBuffer() || job.frameHeader.height == 0)
        return {};
    // Passes both the decoded image's own size and the movie frame size; the header height is
    // stored negative, hence abs.
    return ui::PreviewFrame{static_cast<const unsigned char*>(image->GetImageBuffer()),
                            image->GetBufferByteSize(),
                            static_cast<int>(image->GetWidth()),
                            static_cast<int>(image->GetHeight()),
                            job.frameHeader.width,
                            std::abs(job.frameHeader.height),
                            FrameSource::IsBottomFirst(*image)};
}

ui::RenderStatus RenderDriver::Status() const
{
    return ui::RenderStatus{frameCounter, frameTotal, percent, currentPath, paused};
}

void RenderDriver::OnIdle()
{
    // inStep blocks re-entry: ProcessPendingEvents and message boxes inside a step can deliver
    // further idle turns.
    if (inStep || !IsRunning())
        return;
    if (paused) {
        std::this_thread::sleep_for(kPausedSleep);
        return;
    }
    if (RenderNextFrame())
        return;
    // When Complete has already closed the movie, CloseMovie just returns its cached outcome; this
    // call covers steps that ended on an error without closing.
    CloseMovie();
    // Only a render that is still running becomes Ok, so Cancel or a stop's Ok is kept. A render
    // that ended on an error also ends as Ok, and EndedOnError tells the two apart.
    if (result == Result::Running)
        result = Result::Ok;
}

bool RenderDriver::RenderNextFrame()
{
    // The counter advances before the end check, so the step that finds the list exhausted is
    // counted too.
    ++frameCounter;
    inStep = true;
    if (job.frames.AtEnd(nextFrame)) {
        Complete();
        inStep = false;
        return false;
    }
    // nextFrame only decides when the list is exhausted; the frame data itself comes from the
    // pipeline's Take.
    job.frames.Advance(nextFrame);
    // Made on the first step, with worker and lookahead counts derived from job.threads.
    if (!pipeline)
        pipeline = std::make_unique<FramePipeline>(job.frames, job.movieWidth, FramePipeline::WorkersFor(job.threads),
                                                   FramePipeline::LookaheadFor(job.threads));
    FramePipeline::Frame frame = pipeline->Take();
    currentPath = frame.path;
    image = std::move(frame.image);
    // frame.at locates the failed frame in its sequence, so it can be grouped into runs.
    if (!frame.ready)
        return FrameError(currentPath, frame.at);
    // A good frame ends any open run of skipped frames, so that run's warning is told now.
    CloseSkippedRun();
    if (firstFrame) {
        // A negative height marks top-first rows, matching CopyTopFirst; bufferLength caps every
        // later copy at the first frame's size.
        job.frameHeader.height = -static_cast<int32_t>(image->GetHeight());
        bufferLength = image->GetBufferByteSize();
    }
    // Example: with frameTotal 200, the third step gives (3-1)*100/200 = 1. The end step returns
    // before reaching here, so the value peaks at 99; the list is not empty here, so frameTotal is
    // not zero.
    percent = static_cast<int>((frameCounter - 1) * 100 / frameTotal);
    // Lets the window repaint and take pause, stop or cancel clicks between frames; this is why
    // inStep must already be set.
    ui::ProcessPendingEvents();

    if (firstFrame) {
        // StartMovie copies and writes the first frame itself, so this branch has no
        // CopyIntoBitmap or WriteFrame.
        if (!StartMovie()) {
            endedOnError = true;
            inStep = false;
            return false;
        }
        firstFrame = false;
    } else {
        CopyIntoBitmap();
        WriteFrame();
    }
    inStep = false;
    if (!WriterFailed())
        return true;
    endedOnError = true;
    return false;
}

bool RenderDriver::FrameError(const std::string& path, const FrameList::Position& at)
{
    // The reason is taken before image is reset, because it may use the failed image.
    const std::string reason = FrameSource::FailureReason(path, image.get());
    image.reset();
    const bool goOn =
        ui::CurrentBackend().IsInteractive() ? AskToGoOn(path) : SkipWithoutAsking(path, at, reason);
    // Only now: idle turns that arrive while the question is open must not
    // start another step.
    inStep = false;
    return goOn;
}

bool RenderDriver::AskToGoOn(const std::string& path)
{
    // No ends the render as an error. Yes counts the frame as skipped and may repeat the previous
    // one, but records no run, so no grouped warning follows.
    if (Ask(messages::With(messages::kFrameError, path)) == ui::Answer::No) {
        endedOnError = true;
        return false;
    }
    ++framesSkipped;
    // The result is ignored: when holding fails, the frame is simply left out.
    HoldPreviousFrame();
    return WriterStillWriting();
}

bool RenderDriver::HoldPreviousFrame()
{
    if (!job.holdMissing)
        return false;
    // -1 stands for no writer, so before the movie exists (a first frame that fails) nothing is
    // held and false is returned.
    int32_t status = -1;
    if (movWriter)
        status = movWriter->HoldFrame();
    else if (wmvWriter)
        status = wmvWriter->WriteFrame(*bitmap);
    if (status != 0)
        return false;
    ++framesHeld;
    return true;
}

bool RenderDriver::WriterStillWriting()
{
    if (!WriterFailed())
        return true;
    endedOnError = true;
    return false;
}

// Nobody can answer the question: the frame is skipped with a warning, or,
// when asked to stop on errors, the render ends there.
bool RenderDriver::SkipWithoutAsking(const std::string& path, const FrameList::Position& at, const std::string& reason)
{
    if (!job.stopOnError) {
        const bool held = HoldPreviousFrame();
        RecordSkipped(at, reason, held);
        return WriterStillWriting();
    }
    endedOnError = true;
    Tell(messages::With(messages::With(messages::kFrameRenderStopped, path), reason), ui::Icon::Error);
    // CloseMovie decides whether anything was kept; the reported count includes held frames.
    if (CloseMovie())
        Tell(messages::With(messages::With(messages::kKeptBeforeError, job.movieFileName),
                            std::to_string(framesWritten + framesHeld)),
             ui::Icon::Information);
    return false;
}

void RenderDriver::RecordSkipped(const FrameList::Position& at, const std::string& reason, bool held)
{
    ++framesSkipped;
    if (runOpen) {
        SkippedRun& run = skippedRuns.back();
        // The frame joins the open run only when it directly follows the run in the same sequence,
        // with the same reason and hold state. For example, a run 10–11 grows to 10–12 on frame
        // 12, while frame 14 or a new reason closes it and starts another.
        if (run.sequence == at.sequence && run.last + 1 == at.frame && run.reason == reason && run.held == held) {
            run.last = at.frame;
            return;
        }
        // Closing tells the finished run's warning before the new run begins.
        CloseSkippedRun();
    }
    skippedRuns.push_back(SkippedRun{at.sequence, at.frame, at.frame, reason, held});
    runOpen = true;
}

void RenderDriver::CloseSkippedRun()
{
    if (!runOpen)
        return;
    // Cleared first, so the run is told once even if this is reached again.
    runOpen = false;
    const SkippedRun& run = skippedRuns.back();
    const char* text = run.held ? messages::kFramesHeld : messages::kFramesSkipped;
    Tell(messages::With(messages::With(text, RunText(run)), run.reason), ui::Icon::Warning);
}

// "frame 7" or "frames 10–11", then " of " and the sequence; a still image
// is named by its path alone.
std::string RenderDriver::RunText(const SkippedRun& run) const
{
    // Position 0 of run.sequence only reaches the Sequence object; run.first and run.last are
    // positions in it, which FrameNumber turns into the numbers shown.
    const Sequence& sequence = job.frames.SequenceAt(FrameList::Position{run.sequence, 0});
    if (sequence.GetFirstHash() < 0)
        return sequence.GetDirectory() + sequence.FrameName(0);
    std::string range = std::to_string(sequence.FrameNumber(run.first));
    if (run.last != run.first)
        range += "\u2013" + std::to_string(sequence.FrameNumber(run.last));
    return (run.first == run.last ? "frame " : "frames ") + range + " of " + sequence.GetDirectory() +
           sequence.GetHashName();
}

bool RenderDriver::CreateBitmap()
{
    // Both objects are required; on failure the device context is dropped too, and the error names
    // the first frame's path.
    memoryDC = bitmap::MemoryDC::Create();
    if (memoryDC)
        bitmap = bitmap::DibSection::Create(*memoryDC, job.frameHeader);
    if (bitmap)
        return true;
    memoryDC.reset();
    Tell(messages::With(messages::kBitmapFailed, currentPath), ui::Icon::Error);
    return false;
}

bool RenderDriver::StartMovie()
{
    if (!CreateBitmap())
        return false;
    // The bitmap gets the first frame before any writer exists, since the first WriteFrame below
    // reads it.
    CopyIntoBitmap();
    if (!output.Create()) {
        Tell(std::string(messages::kCannotCreateMovieFile) + "\n" + job.movieFileName + ": " + std::strerror(errno),
             ui::Icon::Error);
        return false;
    }
    if (job.outputFormat == RenderJob::kWindowsMedia) {
        const FrameRate rate(job.frameRate);
        // FrameRate gives a numerator and denominator for Windows Media; the QuickTime path below
        // takes a time scale and a per-frame duration from the same rate.
        wmvWriter = std::make_unique<WmvWriter>(output.Path().c_str(), &WmvWriter::SystemProfileForQuality(job.quality),
                                                rate.Numerator(), rate.Denominator());
        // Encoding ahead is turned on only for jobs with more than one thread.
        wmvWriter->SetEncodeAhead(job.threads > 1);
        WriteFrame();
        return !WriterFailed();
    }
    movWriter = std::make_unique<MovWriter>();
    const FrameRate rate(job.frameRate);
    movWriter->SetTimeScale(rate.TimeScale());
    movWriter->SetSampleDuration(rate.FrameDuration());
    movWriter->SetQuality(CodecQuality(job.quality));
    movWriter->SetHoldFrames(job.holdMissing);
    // A nonzero status means the file could not be set up; nothing is told here, and the caller
    // ends the render as an error.
    if (movWriter->Create(*memoryDC, *bitmap, output.Path().c_str()) != 0)
        return false;
    WriteFrame();
    return !WriterFailed();
}

void RenderDriver::CopyIntoBitmap()
{
    // A frame without pixel data leaves the bitmap holding the previous frame.
    if (!image->GetImageBuffer())
        return;
    // Copies no more than the first frame's buffer or the bitmap allow; the rest is painted with
    // the background colour. For example, a capacity of 4000 bytes with 3200 copied fills 200
    // pixels.
    const size_t capacity = std::min<size_t>(bufferLength, bitmap->ByteSize());
    const size_t copied = FrameSource::CopyTopFirst(*image, bitmap->Bits(), capacity);
    FillPixels(bitmap->Bits() + copied, (capacity - copied) / 4, backgroundColor);
}

void RenderDriver::WriteFrame()
{
    int32_t status = -1;
    if (movWriter) {
        // The time that the writer reports is not used.
        quicktime::TimeValue time = 0;
        status = movWriter->WriteFrame(&time);
    } else if (wmvWriter) {
        status = wmvWriter->WriteFrame(*bitmap);
    }
    // Only accepted frames count toward framesWritten, which decides whether the movie is kept.
    if (status == 0)
        ++framesWritten;
}

bool RenderDriver::WriterFailed() const
{
    return (movWriter && movWriter->FileFailed()) || (wmvWriter && wmvWriter->FileFailed());
}

void RenderDriver::Complete()
{
    // Nothing was kept: either a write error was already reported, or no frame was written, and
    // that is told only when no earlier error explains it.
    if (!CloseMovie()) {
        if (!endedOnError)
            Tell(messages::kNoFrameRendered, ui::Icon::Error);
        endedOnError = true;
        return;
    }
    // Without a person, the counts are told as a message.
    if (!ui::CurrentBackend().IsInteractive())
        TellSummary();
    // A signal stop reports how many frames the movie holds instead of offering to open it.
    if (stopSignalNumber != 0) {
        Tell(messages::With(messages::With(messages::kStoppedBySignal, job.movieFileName),
                            std::to_string(framesWritten + framesHeld)),
             ui::Icon::Warning);
        return;
    }
    AskToOpenMovie();
}

void RenderDriver::TellSummary()
{
    std::string skipped;
    // Runs are joined into one comma-separated list, and held runs are wrapped in their own
    // message.
    for (const SkippedRun& run : skippedRuns)
        skipped += (skipped.empty() ? "" : ", ") +
                   (run.held ? messages::With(messages::kHeldRun, RunText(run)) : RunText(run));
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", MovieSeconds());
    const std::string text = messages::With(messages::kRenderSummary, std::to_string(framesWritten));
    Tell(messages::With(messages::With(text, skipped.empty() ? messages::kNoneSkipped : skipped), seconds),
         ui::Icon::Information);
}

double RenderDriver::MovieSeconds() const
{
    return FrameRate(job.frameRate).Seconds(framesWritten + framesHeld);
}

bool RenderDriver::CloseMovie()
{
    // Later calls return the first outcome, so Complete followed by OnIdle's own call closes only
    // once.
    if (movieClosed)
        return movieKept;
    movieClosed = true;
    // Frames read ahead are dropped, never written.
    pipeline.reset();
    // An open run is told before the final outcome.
    CloseSkippedRun();
    if (!FinishWriter()) {
        ReportWriteError();
        return false;
    }
    // A movie with no written frame is discarded, even if frames were held.
    if (framesWritten == 0) {
        output.Discard();
        return false;
    }
    if (!output.Keep()) {
        // errno is saved, so ReportWriteError can name the reason.
        writeError = errno;
        ReportWriteError();
        return false;
    }
    movieKept = true;
    return true;
}

void RenderDriver::ReportWriteError()
{
    endedOnError = true;
    output.Discard();
    std::string text = messages::With(messages::kCannotWriteMovie, job.movieFileName);
    // writeError 0 means no system reason is known, and the message goes without one.
    if (writeError != 0)
        text += std::string("\n") + std::strerror(writeError);
    Tell(text, ui::Icon::Error);
}

void RenderDriver::AskToOpenMovie()
{
    // Without a person, the movie is only announced.
    if (!ui::CurrentBackend().IsInteractive()) {
        Tell(messages::With(messages::kMovieCreated, job.movieFileName), ui::Icon::Information);
        return;
    }
    if (Ask(messages::With(messages::kOpenMovie, job.movieFileName)) == ui::Answer::Yes)
        platform::shell::OpenDocument(job.movieFileName);
}

bool RenderDriver::FinishWriter()
{
    bool finished = true;
    if (movWriter) {
        // A nonzero Finish status is a failure; the writer's system error is kept for the message
        // before the writer is destroyed.
        finished = movWriter->Finish() == 0;
        if (!finished)
            writeError = movWriter->SystemError();
        movWriter.reset();
    }
    if (wmvWriter) {
        // Windows Media returns a result code that mediawriter::Failed judges, instead of a zero
        // status.
        finished = !platform::mediawriter::Failed(wmvWriter->Finish());
        if (!finished)
            writeError = wmvWriter->SystemError();
        wmvWriter.reset();
    }
    return finished;
}

void RenderDriver::TogglePause()
{
    paused = !paused;
}

void RenderDriver::PauseForQuestion()
{
    // This sets and never toggles, so a question never resumes the render; after a No answer the
    // render stays paused until TogglePause.
    paused = true;
}

void RenderDriver::Stop()
{
    if (!IsRunning())
        return;
    PauseForQuestion();
    if (Ask(messages::With(messages::kStopQuestion, job.movieFileName)) != ui::Answer::Yes)
        return;
    StopKeepingTheMovie();
}

void RenderDriver::StopOnSignal(int signalNumber)
{
    if (!IsRunning())
        return;
    // Recorded before stopping, so Complete reports the signal instead of asking to open the
    // movie, and the caller can turn it into an exit status.
    stopSignalNumber = signalNumber;
    StopKeepingTheMovie();
}

void RenderDriver::StopKeepingTheMovie()
{
    // Ok is set first, so IsRunning is false and no further idle step starts during Complete.
    result = Result::Ok;
    Complete();
}

void RenderDriver::Cancel()
{
    if (!IsRunning())
        return;
    PauseForQuestion();
    if (Ask(messages::With(messages::kCancelQuestion, job.movieFileName)) != ui::Answer::Yes)
        return;
    // Only the result changes: the next idle turn sees IsRunning false, the destructor finishes
    // the writer, and StrobixApp::Render deletes the movie.
    result = Result::Cancel;
}
