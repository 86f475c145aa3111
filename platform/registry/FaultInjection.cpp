/*
 * Holds one pending fault per FaultPoint in a table guarded by a mutex and indexed by the enum's
 * value. FailNext arms a fault and replaces any earlier one at that point. Each TakeFault spends
 * one of its count.
 */
#include "FaultInjection.h"

#include <mutex>

namespace platform::registry {
namespace {

struct PendingFault {
    int count = 0;
    Status status = Status::Success;
};

std::mutex faultMutex;
PendingFault pending[3];

PendingFault& At(FaultPoint point)
{
    return pending[static_cast<int>(point)];
}

}  // namespace

void FailNext(FaultPoint point, int count, Status status)
{
    std::lock_guard lock(faultMutex);
    At(point) = {count, status};
}

void ClearFaults()
{
    std::lock_guard lock(faultMutex);
    for (PendingFault& fault : pending)
        fault = {};
}

Status TakeFault(FaultPoint point)
{
    std::lock_guard lock(faultMutex);
    PendingFault& fault = At(point);
    // A count of zero or less means none is pending. For example, FailNext(Read, 2, s) makes the
    // next two reads return s, then Success.
    if (fault.count <= 0)
        return Status::Success;
    --fault.count;
    return fault.status;
}

}  // namespace platform::registry
