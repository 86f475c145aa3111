#include "MapFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "JP2Exception.h"

namespace pixio::jp2 {
namespace {

// Codes of the file and mapping failures.
constexpr int kCannotOpen = 1;
constexpr int kNotRegular = 2;
constexpr int kCannotSize = 3;
constexpr int kEmpty = 1;
constexpr int kMapFailed = 2;

}  // namespace

MapFile::~MapFile()
{
    Close();
}

void MapFile::Close()
{
    if (data_)
        munmap(data_, size_);
    if (fd_ >= 0)
        close(fd_);
    data_ = nullptr;
    size_ = 0;
    fd_ = -1;
}

void MapFile::OpenForReading(const std::string& path)
{
    Close();
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        throw JP2FileException(kCannotOpen);
    struct stat status {};
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))
        throw JP2FileException(kNotRegular);
    if (status.st_size <= 0)
        throw JP2MapFileException(kEmpty);
    size_ = static_cast<size_t>(status.st_size);
    Map(PROT_READ, MAP_PRIVATE);
    posix_madvise(data_, size_, POSIX_MADV_SEQUENTIAL);
}

void MapFile::CreateForWriting(const std::string& path, size_t bytes)
{
    Close();
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        throw JP2FileException(kCannotOpen);
    if (bytes == 0)
        throw JP2MapFileException(kEmpty);
    // Reserving the blocks now turns a full disk into a failure here rather
    // than a fault while the picture is stored.
    if (posix_fallocate(fd_, 0, static_cast<off_t>(bytes)) != 0)
        throw JP2FileException(kCannotSize);
    size_ = bytes;
    Map(PROT_READ | PROT_WRITE, MAP_SHARED);
}

void MapFile::Map(int protection, int flags)
{
    void* data = mmap(nullptr, size_, protection, flags, fd_, 0);
    if (data == MAP_FAILED)
        throw JP2MapFileException(kMapFailed);
    data_ = static_cast<uint8_t*>(data);
}

}  // namespace pixio::jp2
