/*
 * Lays out an uncompressed BMP in one caller-supplied buffer. The constructor fixes the row size.
 * FileBytes gives the buffer size and refuses pictures too large for the header's fields.
 * WriteHeader fills the headers and, for grey pictures, the colour table. Row maps top-down image
 * rows onto the bottom-up stored rows.
 */
#include "BmpPicture.h"

#include <cstring>

#include "ByteOrder.h"
#include "JP2Exception.h"
#include "PaddedRows.h"

namespace pixio::jp2 {
namespace {

// A 14-byte file header plus the 40-byte info header.
constexpr size_t kHeaderBytes = 54;
constexpr size_t kGreyTableBytes = 256 * 4;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kPixelsPerMetre = 3780;
constexpr int kPictureTooLarge = 6;

}  // namespace

BmpPicture::BmpPicture(uint32_t width, uint32_t height, unsigned channels)
    : width_(width), height_(height), channels_(channels),
      rowBytes_(static_cast<size_t>(PaddedRowBytes(uint64_t{width} * channels)))
{
}

size_t BmpPicture::PixelOffset() const
{
    return kHeaderBytes + (channels_ == 1 ? kGreyTableBytes : 0);
}

size_t BmpPicture::FileBytes() const
{
    // The sum is taken in 64 bits, so a large height cannot wrap before the check.
    const uint64_t bytes = PixelOffset() + uint64_t{rowBytes_} * height_;
    if (bytes > INT32_MAX)
        throw DecoderInconsistency(kPictureTooLarge);
    return static_cast<size_t>(bytes);
}

void BmpPicture::WriteHeader(uint8_t* file) const
{
    // Zeroing leaves the compression field, every field not set below and each colour entry's
    // fourth byte at 0.
    std::memset(file, 0, PixelOffset());
    file[0] = 'B';
    file[1] = 'M';
    StoreLE32(file + 2, static_cast<uint32_t>(FileBytes()));
    StoreLE32(file + 10, static_cast<uint32_t>(PixelOffset()));
    StoreLE32(file + 14, kInfoHeaderBytes);
    StoreLE32(file + 18, width_);
    StoreLE32(file + 22, height_);  // positive: bottom row first
    StoreLE16(file + 26, 1);
    StoreLE16(file + 28, static_cast<uint16_t>(8 * channels_));
    // FileBytes has already been checked above, so this product fits in 32 bits.
    StoreLE32(file + 34, static_cast<uint32_t>(rowBytes_ * height_));
    StoreLE32(file + 38, kPixelsPerMetre);
    StoreLE32(file + 42, kPixelsPerMetre);
    if (channels_ != 1)
        return;
    for (unsigned i = 0; i < 256; ++i) {
        uint8_t* entry = file + kHeaderBytes + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
    }
}

uint8_t* BmpPicture::Row(uint8_t* file, uint32_t y) const
{
    // In a 4-row picture, image row 0 lands on stored row 3.
    return file + PixelOffset() + rowBytes_ * (size_t{height_} - 1 - y);
}

}  // namespace pixio::jp2
