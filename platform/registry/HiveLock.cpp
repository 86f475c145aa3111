/*
 * Takes the writer lock of one hive. It creates and checks the hive's folder, opens the lock file
 * beside the hive and waits in flock. The lock is held until the object is destroyed.
 */
#include "HiveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace platform::registry {

HiveLock::~HiveLock()
{
    if (fd >= 0)
        close(fd);  // releases the lock
}

bool HiveLock::Acquire(const std::string& hivePath)
{
    const std::filesystem::path folder = std::filesystem::path(hivePath).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    fd = open((hivePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    int result;
    // A signal can interrupt the wait; retry then.
    do
        result = flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace platform::registry
