/*
 * Keeps one countdown per operation in a function-local array, so a planned failure counts that
 * operation's calls until its turn comes.
 */
#include "Faults.h"

#include <array>

namespace platform::mediawriter {
namespace {

constexpr int kNoFault = -1;

// Per operation: successful calls left before the planned failure.
std::array<int, kOperationCount>& CallsBeforeFault()
{
    static std::array<int, kOperationCount> calls = [] {
        std::array<int, kOperationCount> none;
        none.fill(kNoFault);
        return none;
    }();
    return calls;
}

}  // namespace

void FailCall(Operation operation, int after)
{
    // A negative count drops the plan.
    CallsBeforeFault()[static_cast<size_t>(operation)] = after < 0 ? kNoFault : after;
}

void ClearFaults()
{
    CallsBeforeFault().fill(kNoFault);
}

bool FaultInjected(Operation operation)
{
    int& calls = CallsBeforeFault()[static_cast<size_t>(operation)];
    if (calls == kNoFault)
        return false;
    // With after 2, calls one and two succeed, the third fails, and the plan is then gone.
    if (calls > 0) {
        --calls;
        return false;
    }
    calls = kNoFault;
    return true;
}

}  // namespace platform::mediawriter
