/*
 * Holds one descriptor and its path. Create opens and truncates the file, and Write loops until
 * every byte is taken. The destructor deletes any file that Commit has not closed successfully.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace pixio {

OutputFile::~OutputFile()
{
    if (fd_ < 0)
        return;
    close(fd_);
    unlink(path_.c_str());
}

bool OutputFile::Create(const char* path)
{
    if (!path || !*path || fd_ >= 0)
        return false;
    fd_ = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return false;
    path_ = path;
    return true;
}

bool OutputFile::Write(const void* data, size_t bytes)
{
    const auto* in = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        const ssize_t put = write(fd_, in, bytes);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        in += put;
        bytes -= static_cast<size_t>(put);
    }
    return true;
}

bool OutputFile::Commit()
{
    if (fd_ < 0)
        return false;
    const int fd = fd_;
    // The descriptor is cleared before closing, so the destructor neither closes it again nor
    // unlinks a committed file.
    fd_ = -1;
    if (close(fd) == 0)
        return true;
    unlink(path_.c_str());
    return false;
}

}  // namespace pixio
