#include "BatchBackend.h"

#include "StopSignal.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace platform::ui {
namespace {

using Clock = std::chrono::steady_clock;

// On a terminal the progress line is redrawn at most this often.
constexpr auto kTerminalInterval = std::chrono::seconds(1);

// Frames taken from the list, never more than the total (the step that finds
// the end of the list counts too).
long long FramesDone(const RenderStatus& status)
{
    return std::min(status.frameCounter, status.frameTotal);
}

int PercentDone(const RenderStatus& status)
{
    return status.frameTotal > 0 ? static_cast<int>(FramesDone(status) * 100 / status.frameTotal) : 100;
}

std::string ProgressText(const RenderStatus& status)
{
    return std::string(ProgramName()) + ": " + std::to_string(PercentDone(status)) + "% (" +
           std::to_string(FramesDone(status)) + " of " + std::to_string(status.frameTotal) + " frames)";
}

// One line redrawn in place: frames, frames per second and the time left.
void DrawProgress(ProgressLine& line, const RenderStatus& status, Clock::time_point start)
{
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long long done = FramesDone(status);
    line.Draw(stderr, std::string(ProgramName()) + ": " + std::to_string(PercentDone(status)) + "% (" +
                          std::to_string(done) + " of " + std::to_string(status.frameTotal) + " frames, " +
                          ProgressLine::RateAndTimeLeft(done, status.frameTotal, seconds) + ")");
}

}  // namespace

BatchBackend::BatchBackend(Rule rule) : rule(std::move(rule)) {}

Answer BatchBackend::ShowMessage(const Message& message)
{
    if (running)
        ShowWhereTheRenderIs();
    progressLine.End();
    PrintMessage(stderr, message);
    return rule ? rule(message) : DefaultAnswer(message.buttons);
}

DialogResult BatchBackend::RunParameters(RenderParameters& parameters)
{
    if (IsValidWidth(parameters.width))
        return DialogResult::Ok;
    ShowMessage(Message{WidthRangeMessage(), "Strobix", Buttons::Ok, Icon::Error});
    return DialogResult::Cancel;
}

void BatchBackend::RunRenderWindow(RenderSession& session)
{
    onTerminal = isatty(STDERR_FILENO) != 0;
    running = &session;
    lastShown.clear();
    StopSignal stopSignal;
    start = Clock::now();
    Clock::time_point drawn = start;
    int reported = 0;
    while (session.IsRunning()) {
        if (const int signalNumber = stopSignal.Take()) {
            session.StopOnSignal(signalNumber);
            continue;
        }
        session.OnIdle();
        const RenderStatus status = session.Status();
        if (onTerminal && Clock::now() - drawn >= kTerminalInterval) {
            drawn = Clock::now();
            DrawProgress(progressLine, status, start);
        } else if (!onTerminal && PercentDone(status) / 10 > reported / 10 && PercentDone(status) < 100) {
            reported = PercentDone(status);
            PrintProgressLine(status);
        }
    }
    progressLine.End();
    ShowWhereTheRenderIs();
    running = nullptr;
}

// The last progress line says where the render ended, before the messages
// that end it: printed when the render moved on since the last line shown.
void BatchBackend::ShowWhereTheRenderIs()
{
    const RenderStatus status = running->Status();
    if (ProgressText(status) == lastShown)
        return;
    if (onTerminal && progressLine.IsOpen()) {
        DrawProgress(progressLine, status, start);
        lastShown = ProgressText(status);
        return;
    }
    PrintProgressLine(status);
}

void BatchBackend::PrintProgressLine(const RenderStatus& status)
{
    lastShown = ProgressText(status);
    std::fprintf(stderr, "%s\n", lastShown.c_str());
}

}  // namespace platform::ui
