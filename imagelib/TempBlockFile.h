#pragma once
// A memory block written to a new scratch file "~tp<unique>.tmp", for the
// readers that decode some data only from a path. The file is made in the
// given folder, or in the user's temporary folder when none is given, and is
// deleted when the object goes away, whatever the read made of it.
#include <cstddef>
#include <string>

namespace pixio {

class TempBlockFile {
public:
    TempBlockFile() = default;
    TempBlockFile(const TempBlockFile&) = delete;
    TempBlockFile& operator=(const TempBlockFile&) = delete;
    ~TempBlockFile();

    // Creates the file and writes the whole block; false when the file
    // cannot be made or a write falls short.
    bool Write(const char* folder, const void* block, size_t bytes);
    const char* Path() const { return path_.c_str(); }

private:
    std::string path_;
};

}  // namespace pixio
