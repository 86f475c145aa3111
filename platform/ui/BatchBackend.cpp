#include "BatchBackend.h"

#include "StopSignal.h"

#include <cstdio>

namespace platform::ui {
namespace {

void PrintProgress(const RenderStatus& status)
{
    std::fprintf(stderr, "Strobix: %d%% (%lld of %lld frames)\n", status.percent, status.frameCounter,
                 status.frameTotal);
}

}  // namespace

BatchBackend::BatchBackend(Rule rule) : rule(std::move(rule)) {}

Answer BatchBackend::ShowMessage(const Message& message)
{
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
    StopSignal stopSignal;
    int reported = 0;
    while (session.IsRunning()) {
        if (const int signalNumber = stopSignal.Take()) {
            session.StopOnSignal(signalNumber);
            continue;
        }
        session.OnIdle();
        RenderStatus status = session.Status();
        if (status.percent / 10 > reported / 10) {
            reported = status.percent;
            PrintProgress(status);
        }
    }
}

}  // namespace platform::ui
