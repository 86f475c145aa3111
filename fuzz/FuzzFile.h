#pragma once
// The file a fuzz target hands to the readers: the input bytes stored under
// a fixed name (with the extension that picks the reader) in a private
// folder of this process, rewritten for every input.
#include <cstddef>
#include <cstdint>
#include <string>

class FuzzFile {
public:
    // name: the file name, for instance "frame.tga".
    explicit FuzzFile(const std::string& name);
    ~FuzzFile();
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    void Store(const uint8_t* data, size_t size) const;
    const std::string& Path() const { return path; }
    const std::string& Folder() const { return folder; }

private:
    std::string folder;
    std::string path;
};
