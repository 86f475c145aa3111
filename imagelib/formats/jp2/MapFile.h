#pragma once
// A file mapped into memory: the decoder's input (read-only, private,
// copy-on-write) or its output picture (created, sized exactly and mapped
// read-write and shared, so what is stored lands in the file). The mapping
// and the descriptor are released when the object goes away.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pixio::jp2 {

class MapFile {
public:
    MapFile() = default;
    MapFile(const MapFile&) = delete;
    MapFile& operator=(const MapFile&) = delete;
    ~MapFile();

    // Maps a regular file for reading. JP2FileException when it cannot be
    // opened or is not a regular file, JP2MapFileException when it is empty
    // or the mapping fails.
    void OpenForReading(const std::string& path);
    // Opens (creating or truncating) the file, sizes it to bytes and maps it
    // for writing; the same exceptions.
    void CreateForWriting(const std::string& path, size_t bytes);
    void Close();

    const uint8_t* Data() const { return data_; }
    uint8_t* WritableData() { return data_; }
    size_t Size() const { return size_; }

private:
    void Map(int protection, int flags);

    int fd_ = -1;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace pixio::jp2
