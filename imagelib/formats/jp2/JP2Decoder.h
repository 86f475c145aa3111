#pragma once
// The JPEG 2000 decoder's two entry points: the header read (width, height
// and component count from the image header box) and the full decode of a
// JP2 file, from a path or a block in memory, into a BMP picture file. Both
// throw a JP2Exception on any failure; the picture file may then hold part
// of a picture and is the caller's to remove.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pixio::jp2 {

struct JP2HeaderInfo {
    uint32_t width;
    uint32_t height;
    unsigned components;
};

class JP2Decoder {
public:
    static JP2HeaderInfo ReadHeader(const std::string& path);
    static void Decode(const std::string& path, const std::string& picturePath);
    static void Decode(const uint8_t* block, size_t length, const std::string& picturePath);
};

}  // namespace pixio::jp2
