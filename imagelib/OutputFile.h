#pragma once
// A file created for writing. Unless Commit succeeds, the file is removed
// when the object goes away, so a failed write never leaves a truncated
// image behind.
#include <cstddef>
#include <string>

namespace pixio {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Creates or truncates the file; false for a null or empty path.
    bool Create(const char* path);
    bool Write(const void* data, size_t bytes);
    // Closes the file; true when every byte reached it.
    bool Commit();

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace pixio
