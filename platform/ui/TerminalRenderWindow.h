#pragma once
// The render window of a terminal: runs the render one frame per turn, shows
// a progress line (frames done, total, percent, current file, frames per
// second, time left) and takes single keys between frames: p pauses and resumes, s
// stops keeping the movie, c or Escape cancels; Ctrl-C asks to stop.
#include "ProgressLine.h"
#include "StopSignal.h"
#include "UserInterface.h"

#include <chrono>
#include <cstdio>

namespace platform::ui {

class TerminalRenderWindow {
public:
    // Keys are read from the terminal behind inFd; the progress is drawn on
    // out as line.
    TerminalRenderWindow(RenderSession& session, int inFd, FILE* out, ProgressLine& line);
    void Run();

private:
    void HandleKeys();
    void HandleKey(char key);
    void ShowProgress();

    RenderSession& session;
    int inFd;
    FILE* out;
    ProgressLine& line;
    StopSignal stopSignal;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastShown;
};

}  // namespace platform::ui
