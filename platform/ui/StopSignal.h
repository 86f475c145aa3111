#pragma once
// Catches SIGINT and SIGTERM while a render runs, so that the render window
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

    // True once per signal received since the last call.
    bool Take();

private:
    struct sigaction previousInterrupt {};
    struct sigaction previousTerminate {};
};

}  // namespace platform::ui
