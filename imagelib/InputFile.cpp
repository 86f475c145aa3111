/*
 * Wraps one POSIX descriptor for reading. Open or Adopt fills it once and the destructor closes
 * it. The read methods loop over short reads and interrupted calls, so a caller gets either all
 * the requested bytes or a failure. Seek, Skip, Read and ReadUpTo move the shared file position;
 * ReadAt leaves it where it was.
 */
#include "InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pixio {

InputFile::~InputFile()
{
    if (fd_ >= 0)
        close(fd_);
}

bool InputFile::Open(const char* path)
{
    // An object opens at most one file; a second Open fails and keeps the first descriptor.
    if (!path || !*path || fd_ >= 0)
        return false;
    fd_ = OpenRegular(path);
    return fd_ >= 0;
}

// The open does not wait for a writer (a FIFO would block it forever); only
// a regular file is kept, and its descriptor is made blocking again.
int InputFile::OpenRegular(const char* path)
{
    if (!path || !*path)
        return -1;
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    const int flags = fcntl(fd, F_GETFL);
    // The mode is tested on the opened descriptor rather than the path, so the file checked is the
    // file kept.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool InputFile::Adopt(int fd)
{
    if (fd < 0 || fd_ >= 0)
        return false;
    fd_ = fd;
    return true;
}

void InputFile::ExpectSequential()
{
    posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

bool InputFile::Size(uint64_t& size) const
{
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool InputFile::LengthOf(const char* path, uint64_t& size)
{
    struct stat st {};
    if (!path || !*path || stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool InputFile::Seek(uint64_t offset)
{
    // off_t is signed, so offsets past INT64_MAX are refused instead of turning negative.
    if (offset > static_cast<uint64_t>(INT64_MAX))
        return false;
    return lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool InputFile::Skip(int64_t delta)
{
    return lseek(fd_, static_cast<off_t>(delta), SEEK_CUR) >= 0;
}

bool InputFile::Read(void* destination, size_t bytes)
{
    return ReadUpTo(destination, bytes) == bytes;
}

size_t InputFile::ReadUpTo(void* destination, size_t bytes)
{
    auto* out = static_cast<uint8_t*>(destination);
    size_t delivered = 0;
    while (delivered < bytes) {
        const ssize_t got = read(fd_, out + delivered, bytes - delivered);
        // A read cut short by a signal is retried; a return of 0 means end of file and ends the
        // loop with a short count.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        delivered += static_cast<size_t>(got);
    }
    return delivered;
}

bool InputFile::ReadAt(uint64_t offset, void* destination, size_t bytes) const
{
    auto* out = static_cast<uint8_t*>(destination);
    while (bytes > 0) {
        if (offset > static_cast<uint64_t>(INT64_MAX))
            return false;
        // pread takes its offset explicitly, so the position used by Read and Seek is untouched.
        const ssize_t got = pread(fd_, out, bytes, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        bytes -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace pixio
