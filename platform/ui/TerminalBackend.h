#pragma once
// The backend for a terminal: messages go to standard error, questions and
// the parameters are asked at the controlling terminal, and the render shows
// a progress line and takes single keys between frames.
#include "ProgressLine.h"
#include "UserInterface.h"

#include <cstdio>
#include <string>

namespace platform::ui {

class TerminalBackend : public Backend {
public:
    // in and out default to the controlling terminal (/dev/tty).
    TerminalBackend(FILE* in = nullptr, FILE* out = nullptr);
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    Answer ShowMessage(const Message& message) override;
    bool IsInteractive() const override { return true; }
    DialogResult RunParameters(RenderParameters& parameters) override;
    void RunRenderWindow(RenderSession& session) override;

    // True when this process has a controlling terminal to ask at.
    static bool HasTerminal();

private:
    // One line typed at the prompt, without its newline; false at the end
    // of input.
    bool Prompt(const std::string& prompt, std::string& answer);
    bool AskOutputFormat(RenderParameters& parameters);
    bool AskFileName(RenderParameters& parameters);
    bool AskFrameRate(RenderParameters& parameters);
    bool AskWidth(RenderParameters& parameters);
    bool AskQuality(RenderParameters& parameters);

    FILE* in;
    FILE* out;
    bool ownsStreams;
    // The render window's progress line, ended before a message is shown.
    ProgressLine progressLine;
};

}  // namespace platform::ui
