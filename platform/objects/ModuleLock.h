#pragma once
// The lock count of a module: every live object and every LockServer(TRUE)
// holds one, and the module may be unloaded only when none is held. Changed
// with atomic increments, as class factories may be used from any thread.
#include <atomic>

namespace platform::objects {

class ModuleLock {
public:
    long Lock() { return ++count; }
    long Unlock() { return --count; }
    long GetLockCount() const { return count; }

private:
    std::atomic<long> count{0};
};

}  // namespace platform::objects
