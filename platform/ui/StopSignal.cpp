/*
 * Sends the three stop signals to one shared atomic slot that the handler fills and Take empties,
 * so a render loop can poll for a stop between frames.
 */
#include "StopSignal.h"

#include <atomic>

namespace platform::ui {
namespace {

// The first stop signal not yet taken.
std::atomic<int> pendingSignal{0};

void OnSignal(int signalNumber)
{
    int none = 0;
    // This succeeds only while the slot is empty, so the first signal is kept until taken and
    // later ones are dropped.
    pendingSignal.compare_exchange_strong(none, signalNumber);
}

}  // namespace

StopSignal::StopSignal()
{
    pendingSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
    sigaction(SIGHUP, &action, &previousHangUp);
}

StopSignal::~StopSignal()
{
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
    sigaction(SIGHUP, &previousHangUp, nullptr);
}

int StopSignal::Take()
{
    return pendingSignal.exchange(0);
}

}  // namespace platform::ui
