#pragma once
// The backend for use without a person at hand: messages go to standard
// error as "caption: text", questions are answered by a rule the program sets
// from its options, the parameters come from the options, and the render runs
// to its end or until SIGINT or SIGTERM, which stop it keeping the movie.
#include "UserInterface.h"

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
    Rule rule;
};

}  // namespace platform::ui
