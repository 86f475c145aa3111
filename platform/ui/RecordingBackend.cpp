#include "RecordingBackend.h"

namespace platform::ui {
namespace {

// A render window that never ends is a failing test, not a hanging one.
constexpr int kMaxTurns = 1000000;

}  // namespace

Answer RecordingBackend::ShowMessage(const Message& message)
{
    shown.push_back(message);
    if (answers.empty())
        return DefaultAnswer(message.buttons);
    Answer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

DialogResult RecordingBackend::RunParameters(RenderParameters& parameters)
{
    proposed = parameters;
    if (editParameters)
        editParameters(parameters);
    return parametersResult;
}

void RecordingBackend::RunRenderWindow(RenderSession& session)
{
    for (turns = 0; session.IsRunning() && turns < kMaxTurns; ++turns) {
        if (beforeTurn)
            beforeTurn(session, turns);
        if (session.IsRunning())
            session.OnIdle();
    }
}

}  // namespace platform::ui
