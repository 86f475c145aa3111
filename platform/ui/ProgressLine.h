#pragma once
// A progress line redrawn in place on a terminal. Whatever is written to the
// terminal next ends it first, so that messages and questions start on a line
// of their own.
#include <cstdio>
#include <string>

namespace platform::ui {

class ProgressLine {
public:
    // Replaces the line on stream with text.
    void Draw(FILE* stream, const std::string& text);
    // Breaks the line when one is drawn.
    void End();
    bool IsOpen() const { return stream != nullptr; }

    // "12.5 fps, ETA 0:01:23": the rate so far and the time the frames left
    // take at that rate.
    static std::string RateAndTimeLeft(long long done, long long total, double seconds);

private:
    // The stream of the line drawn; null when no line is open.
    FILE* stream = nullptr;
};

}  // namespace platform::ui
