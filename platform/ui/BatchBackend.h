#pragma once
// The backend for use without a person at hand: messages go to standard
// error after the program's name, questions are answered by a rule the program sets
// from its options, the parameters come from the options, and the render runs
// to its end or until SIGINT, SIGTERM or SIGHUP, which stop it keeping the
// movie. Progress goes to standard error: every tenth of the render as a line
// of its own, or, on a terminal, one line redrawn at most once a second with
// the frames per second and the time left; the last line, before the
// messages that end the render, says where it ended.
#include "ProgressLine.h"
#include "UserInterface.h"

#include <chrono>

namespace platform::ui {

class BatchBackend : public Backend {
public:
    using Rule = std::function<Answer(const Message&)>;
    // Without a rule every question gets DefaultAnswer.
    explicit BatchBackend(Rule rule = {});
    Answer ShowMessage(const Message& message) override;
    bool IsInteractive() const override { return false; }
    // Accepts the values as given; a width the dialog would refuse ends it
    // with the dialog's message.
    DialogResult RunParameters(RenderParameters& parameters) override;
    void RunRenderWindow(RenderSession& session) override;

private:
    using Clock = std::chrono::steady_clock;

    void ShowWhereTheRenderIs();
    void PrintProgressLine(const RenderStatus& status);

    Rule rule;
    // The progress line redrawn in place on a terminal.
    ProgressLine progressLine;
    // The render under way, whether standard error is a terminal, when the
    // render began and the progress last shown.
    RenderSession* running = nullptr;
    bool onTerminal = false;
    Clock::time_point start;
    std::string lastShown;
};

}  // namespace platform::ui
