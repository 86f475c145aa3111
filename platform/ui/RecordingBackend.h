#pragma once
// Test backend: keeps every message shown and answers from a queue (then by
// DefaultAnswer); the parameters dialog returns a set result, and the render
// window runs the session's idle turns, taking scripted commands between
// them.
#include "UserInterface.h"

#include <functional>
#include <vector>

namespace platform::ui {

class RecordingBackend : public Backend {
public:
    Answer ShowMessage(const Message& message) override;
    ScreenSize PrimaryScreen() const override { return screen; }
    bool IsInteractive() const override { return interactive; }
    DialogResult RunParameters(RenderParameters& parameters) override;
    void RunRenderWindow(RenderSession& session) override;

    std::vector<Message> shown;
    std::vector<Answer> answers;
    ScreenSize screen;
    bool interactive = true;

    // Parameters dialog: the values it saw, the values it puts back (when
    // set) and its result.
    RenderParameters proposed;
    std::function<void(RenderParameters&)> editParameters;
    DialogResult parametersResult = DialogResult::Ok;

    // Render window: called before every idle turn with the number of turns
    // run so far, so a test can press Pause, Stop or Cancel at that moment.
    std::function<void(RenderSession&, int)> beforeTurn;
    int turns = 0;
};

}  // namespace platform::ui
