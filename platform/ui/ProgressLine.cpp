/*
 * Draws one status line that is overwritten in place and formats its rate and time-left text. The
 * stream of the open line is remembered so the line can be broken before other output.
 */
#include "ProgressLine.h"

namespace platform::ui {

void ProgressLine::Draw(FILE* to, const std::string& text)
{
    if (stream && stream != to)
        End();
    stream = to;
    // A carriage return plus the ANSI erase-to-end-of-line sequence, so a shorter text leaves no
    // tail of the previous one.
    std::fprintf(stream, "\r\033[K%s", text.c_str());
    std::fflush(stream);
}

void ProgressLine::End()
{
    if (!stream)
        return;
    std::fputc('\n', stream);
    std::fflush(stream);
    stream = nullptr;
}

std::string ProgressLine::RateAndTimeLeft(long long done, long long total, double seconds)
{
    const double fps = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    const long long framesLeft = total > done ? total - done : 0;
    // For example, 300 of 1000 frames in 24 s gives 12.5 fps, and 700 / 12.5 = 56 s prints as
    // 0:00:56.
    const long long left = fps > 0 ? static_cast<long long>(static_cast<double>(framesLeft) / fps + 0.5) : 0;
    char text[96];
    if (fps > 0)
        std::snprintf(text, sizeof text, "%.1f fps, ETA %lld:%02lld:%02lld", fps, left / 3600, left / 60 % 60,
                      left % 60);
    else
        std::snprintf(text, sizeof text, "%.1f fps, ETA --:--:--", fps);
    return text;
}

}  // namespace platform::ui
