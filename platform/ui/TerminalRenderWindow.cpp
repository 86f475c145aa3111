/*
 * Runs the render on a terminal as a loop of idle turns. Between turns it takes a pending stop
 * signal and any keys typed, then renders one frame and redraws the progress line. Keys are read
 * in short raw-mode bursts, so questions the session asks in between see normal line input. When
 * the session stops running the loop ends and the progress line is broken.
 */
#include "TerminalRenderWindow.h"

#include "Messages.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace platform::ui {
namespace {

constexpr auto kRefresh = std::chrono::milliseconds(100);
constexpr int kProgressPathWidth = 40;

// Reads the keys typed so far without waiting. The terminal leaves line mode
// only for the read, so questions asked between frames get normal input.
std::string ReadTypedKeys(int fd)
{
    std::string keys;
    termios saved {};
    // With no descriptor, or one that is not a terminal, no keys are read and the terminal
    // settings are left untouched.
    if (fd < 0 || !isatty(fd) || tcgetattr(fd, &saved) != 0)
        return keys;
    termios raw = saved;
    // Non-canonical mode without echo, with VMIN and VTIME at zero, so read returns at once with
    // whatever is queued.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
    char buffer[64];
    pollfd input{fd, POLLIN, 0};
    while (poll(&input, 1, 0) > 0 && (input.revents & POLLIN)) {
        ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        keys.append(buffer, static_cast<size_t>(count));
    }
    // The saved settings are restored before returning, whatever was read.
    tcsetattr(fd, TCSANOW, &saved);
    return keys;
}

std::string Shortened(const std::string& path)
{
    if (path.size() <= kProgressPathWidth)
        return path;
    // Keeps the last 37 characters behind "...", so a long path shows 40 characters wide and still
    // ends in its file name.
    return "..." + path.substr(path.size() - (kProgressPathWidth - 3));
}

}  // namespace

TerminalRenderWindow::TerminalRenderWindow(RenderSession& session, int inFd, FILE* out, ProgressLine& line)
    : session(session), inFd(inFd), out(out), line(line), started(std::chrono::steady_clock::now()), lastShown()
{
}

void TerminalRenderWindow::Run()
{
    std::fprintf(out, "%s: %s\nKeys: p pause/resume, s stop and keep the movie, c cancel\n", messages::kRenderCaption,
                 session.Summary().c_str());
    while (session.IsRunning()) {
        HandleKeys();
        // A key or signal may have stopped or cancelled the session, and no further frame may be
        // rendered then.
        if (!session.IsRunning())
            break;
        session.OnIdle();
        ShowProgress();
    }
    line.End();
}

void TerminalRenderWindow::HandleKeys()
{
    // A stop signal becomes the Stop command, the same as the s key.
    if (stopSignal.Take())
        session.Stop();
    for (char key : ReadTypedKeys(inFd))
        HandleKey(key);
}

void TerminalRenderWindow::HandleKey(char key)
{
    switch (key) {
    case 'p':
    case 'P':
        session.TogglePause();
        ShowProgress();
        break;
    case 's':
    case 'S':
        session.Stop();
        break;
    case 'c':
    case 'C':
    // 27 is the Escape key.
    case 27:
        session.Cancel();
        break;
    default: break;
    }
}

void TerminalRenderWindow::ShowProgress()
{
    auto now = std::chrono::steady_clock::now();
    RenderStatus status = session.Status();
    bool last = status.frameCounter >= status.frameTotal;
    // Redraws are limited to one per kRefresh, except on the last frame and while paused, so the
    // final count and the paused state always appear.
    if (now - lastShown < kRefresh && !last && !status.paused)
        return;
    lastShown = now;
    // The step that finds the end of the list counts a frame too.
    const long long done = std::min(status.frameCounter, status.frameTotal);
    const double seconds = std::chrono::duration<double>(now - started).count();
    char figures[64];
    // For example, frame 50 of 200 at 25% prints "50/200  25%".
    std::snprintf(figures, sizeof figures, "%lld/%lld %3d%%", done, status.frameTotal, status.percent);
    line.Draw(out, std::string(status.paused ? "Paused " : messages::kCurrentLabel) + " " + figures + " " +
                       Shortened(status.currentPath) + " " +
                       ProgressLine::RateAndTimeLeft(done, status.frameTotal, seconds));
}

}  // namespace platform::ui
