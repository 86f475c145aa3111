#pragma once
// The exclusive lock that serialises writers of one hive: flock on a lock
// file beside the hive, so that processes and threads alike take turns.
// Taking it also proves that this user may write there.
#include <string>

namespace platform::registry {

class HiveLock {
public:
    HiveLock() = default;
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    ~HiveLock();

    // Creates the hive's folder when missing and waits for the lock on
    // "<hive>.lock". False when the folder or lock file cannot be created or
    // the folder cannot be written.
    bool Acquire(const std::string& hivePath);

private:
    int fd = -1;
};

}  // namespace platform::registry
