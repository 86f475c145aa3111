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

void PrintProgress(const RenderStatus& status)
{
    std::fprintf(stderr, "Strobix: %d%% (%lld of %lld frames)\n", PercentDone(status), FramesDone(status),
                 status.frameTotal);
}

// One line redrawn in place: frames, frames per second and the time left.
void DrawProgress(const RenderStatus& status, Clock::time_point start)
{
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long long done = FramesDone(status);
    const double fps = seconds > 0 ? done / seconds : 0;
    const long long left = fps > 0 ? static_cast<long long>((status.frameTotal - done) / fps + 0.5) : 0;
    std::fprintf(stderr, "\rStrobix: %d%% (%lld of %lld frames, %.1f fps, ETA %lld:%02lld:%02lld)", PercentDone(status),
                 done, status.frameTotal, fps, left / 3600, left / 60 % 60, left % 60);
    std::fflush(stderr);
}

}  // namespace

BatchBackend::BatchBackend(Rule rule) : rule(std::move(rule)) {}

Answer BatchBackend::ShowMessage(const Message& message)
{
    if (progressShown) {
        std::fputc('\n', stderr);
        progressShown = false;
    }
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
    const bool onTerminal = isatty(STDERR_FILENO) != 0;
    StopSignal stopSignal;
    const Clock::time_point start = Clock::now();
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
            DrawProgress(status, start);
            progressShown = true;
        } else if (!onTerminal && PercentDone(status) / 10 > reported / 10 && PercentDone(status) < 100) {
            reported = PercentDone(status);
            PrintProgress(status);
        }
    }
    if (progressShown) {
        std::fputc('\n', stderr);
        progressShown = false;
    }
    PrintProgress(session.Status());
}

}  // namespace platform::ui
