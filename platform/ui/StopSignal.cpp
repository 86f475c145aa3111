#include "StopSignal.h"

#include <atomic>

namespace platform::ui {
namespace {

std::atomic<int> pendingSignals{0};

void OnSignal(int)
{
    pendingSignals.fetch_add(1);
}

}  // namespace

StopSignal::StopSignal()
{
    pendingSignals = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
}

StopSignal::~StopSignal()
{
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
}

bool StopSignal::Take()
{
    int seen = pendingSignals.load();
    while (seen > 0 && !pendingSignals.compare_exchange_weak(seen, seen - 1)) {
    }
    return seen > 0;
}

}  // namespace platform::ui
