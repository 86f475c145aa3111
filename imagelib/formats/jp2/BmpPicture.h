#pragma once
// The decoder's output: an uncompressed BMP picture, bottom row first, rows
// padded to 4 bytes: 24-bit B, G, R for colour pictures, 8-bit with a grey
// 256-entry colour table for grey ones.
#include <cstddef>
#include <cstdint>

namespace pixio::jp2 {

class BmpPicture {
public:
    // channels is 1 or 3. The sizes must already be within the image limits.
    BmpPicture(uint32_t width, uint32_t height, unsigned channels);

    // The whole file; DecoderInconsistency when it would not fit the
    // header's 32-bit sizes.
    size_t FileBytes() const;
    size_t RowBytes() const { return rowBytes_; }
    // Writes the headers (and colour table) at the start of file.
    void WriteHeader(uint8_t* file) const;
    // The stored row that shows image row y (0 = top).
    uint8_t* Row(uint8_t* file, uint32_t y) const;

private:
    size_t PixelOffset() const;

    uint32_t width_;
    uint32_t height_;
    unsigned channels_;
    size_t rowBytes_;
};

}  // namespace pixio::jp2
