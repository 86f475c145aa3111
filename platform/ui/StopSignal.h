#pragma once
// Catches SIGINT, SIGTERM and SIGHUP (a closed terminal or SSH session)
// while a render runs, so that the render window
// can stop the render cleanly (finishing the movie) instead of the process
// dying with a half-written file. The previous handlers come back when the
// object goes away.
#include <csignal>

namespace platform::ui {

class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // The number of a signal received since the last call that returned it,
    // 0 when there is none.
    int Take();

private:
    struct sigaction previousInterrupt {};
    struct sigaction previousTerminate {};
    struct sigaction previousHangUp {};
};

}  // namespace platform::ui
