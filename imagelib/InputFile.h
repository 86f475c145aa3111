#pragma once
// A file opened for reading, closed on every path. Reads are exact: a read
// that delivers fewer bytes than asked fails, so no caller ever works on
// bytes the file did not hold.
#include <cstddef>
#include <cstdint>

namespace pixio {

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // False for a null or empty path, a file that cannot be opened or one
    // that is not a regular file (FIFOs, devices and folders are refused
    // without waiting on them).
    bool Open(const char* path);
    // A read-only descriptor of the regular file at path (the caller closes
    // it), or -1 on the same refusals as Open.
    static int OpenRegular(const char* path);
    // Takes over an open descriptor (closed with the object); false for a
    // negative one.
    bool Adopt(int fd);
    // Tells the system the file is read front to back.
    void ExpectSequential();
    // The file's length from the file system; false when it cannot be taken.
    bool Size(uint64_t& size) const;
    // The length of the regular file at path, without opening it; false for
    // a null or empty path, a missing file or one that is not a regular file.
    static bool LengthOf(const char* path, uint64_t& size);

    bool Seek(uint64_t offset);
    bool Skip(int64_t delta);
    // Reads exactly bytes bytes at the current position.
    bool Read(void* destination, size_t bytes);
    // Reads up to bytes bytes at the current position, stopping early only at
    // the end of the file or on an error; returns the count delivered.
    size_t ReadUpTo(void* destination, size_t bytes);
    // Reads exactly bytes bytes at offset; the current position is kept.
    bool ReadAt(uint64_t offset, void* destination, size_t bytes) const;

private:
    int fd_ = -1;
};

}  // namespace pixio
