// BMP pixel formats: the check of bit size, compression and colour fields,
// and the decoders of stored rows and run-length data.
#include "BmpPixelFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ByteOrder.h"
#include "PaddedRows.h"
#include "RefusalReasons.h"

namespace pixio {
namespace {

// Values of the header's compression field. Choose refuses the JPEG and PNG codes as embedded
// pictures, and any value outside this list as unknown compression.
enum Compression : uint32_t {
    kUncompressed = 0,
    kRunLength8 = 1,
    kRunLength4 = 2,
    kBitFields = 3,
    kJpeg = 4,
    kPng = 5,
    kAlphaBitFields = 6,
};

// The fields of a 16-bit file without masks: 5 bits each, top bit spare.
constexpr uint32_t kMasks555[4] = {0x7C00, 0x03E0, 0x001F, 0};
// Information headers from this size on carry an alpha mask.
constexpr uint32_t kAlphaMaskHeader = 56;

}  // namespace

// Splits a mask into its shift and width. A zero mask gives an empty field and succeeds; a mask
// whose set bits have gaps fails. Example: 0x03E0 has 5 trailing zeros and 5 set bits, and 0x03E0
// >> 5 = 0x1F equals (1 << 5) - 1, so it becomes shift 5, width 5.
bool BmpPixelFormat::TakeField(uint32_t mask, Field& field)
{
    field = {};
    if (mask == 0)
        return true;
    const unsigned shift = static_cast<unsigned>(std::countr_zero(mask));
    // Width 32 happens only for mask ~0u, and 1u << 32 is undefined, so the check below treats it
    // apart.
    const unsigned width = static_cast<unsigned>(std::popcount(mask));
    // One run of set bits: no gaps.
    if ((mask >> shift) != (width == 32 ? ~0u : (1u << width) - 1))
        return false;
    field = {mask, shift, width};
    return true;
}

// Fields of 8 bits or more keep their top 8 bits. Narrower fields are copied into lower places
// until the byte is full. Example with a 5-bit field: value 0x10 gives 0x80 at place 3 and 0x04 at
// place -2, so 0x84; value 0x1F gives 0xF8 | 0x07 = 0xFF.
uint8_t BmpPixelFormat::Scaled(uint32_t pixel, const Field& field)
{
    const uint32_t value = (pixel & field.mask) >> field.shift;
    const int width = static_cast<int>(field.width);
    if (width >= 8)
        return static_cast<uint8_t>(value >> (width - 8));
    // Narrower fields repeat their bits downwards: all ones stay white.
    uint32_t scaled = 0;
    for (int at = 8 - width; at > -width; at -= width)
        scaled |= at >= 0 ? value << at : value >> -at;
    return static_cast<uint8_t>(scaled);
}

// Resets bits, alpha and the byte-copy flag, then sets form for each accepted case. Uncompressed
// 16-bit pixels and the two bit-field codes go on past the switch to the per-channel mask checks.
const char* BmpPixelFormat::Choose(const BmpFields& header)
{
    bits = header.bits;
    hasAlpha = false;
    bgraBytes = false;
    const uint32_t* masks = nullptr;
    switch (header.compression) {
    case kUncompressed:
        if (bits == 1 || bits == 4 || bits == 8) {
            form = Form::Indices;
            return nullptr;
        }
        if (bits == 24 || bits == 32) {
            form = Form::AsIs;
            return nullptr;
        }
        if (bits != 16)
            return reasons::kPixelBits;
        // A 16-bit file without masks takes the 5-5-5 fields; hasAlpha stays false, so the fourth
        // entry is never used.
        masks = kMasks555;
        break;
    case kRunLength8:
    case kRunLength4:
        if (bits != (header.compression == kRunLength8 ? 8u : 4u))
            return reasons::kPixelBits;
        form = Form::RunLength;
        return nullptr;
    case kBitFields:
    case kAlphaBitFields:
        if (bits != 16 && bits != 32)
            return reasons::kPixelBits;
        masks = header.masks;
        // The alpha mask counts for compression 6, or for any information header of at least 56
        // bytes.
        hasAlpha = header.compression == kAlphaBitFields || header.infoSize >= kAlphaMaskHeader;
        break;
    case kJpeg:
    case kPng:
        return reasons::kEmbeddedPicture;
    default:
        return reasons::kUnknownCompression;
    }
    form = Form::Fields;
    // These are the bits a pixel can hold: 0xFFFF for 16 bits. For 32 bits it is written apart to
    // avoid shifting by 32.
    const uint32_t inPixel = bits == 32 ? ~0u : (1u << bits) - 1;
    uint32_t used = 0;
    // Red, green and blue each need a nonzero single run inside the pixel that overlaps no earlier
    // mask. Alpha is read as 0 unless taken, and a zero alpha is allowed.
    for (unsigned c = 0; c < 4; ++c) {
        const uint32_t mask = c == 3 && !hasAlpha ? 0 : masks[c];
        if ((mask & used) != 0 || (mask & ~inPixel) != 0 || !TakeField(mask, fields[c]) ||
            (c < 3 && mask == 0))
            return reasons::kColourFields;
        used |= mask;
    }
    // An alpha mask that turned out to be zero leaves the pixels opaque.
    hasAlpha = fields[3].mask != 0;
    // Masks that match little-endian B, G, R, A bytes let ExpandRow copy whole rows instead of
    // scaling each field.
    bgraBytes = bits == 32 && fields[0].mask == 0x00FF0000 && fields[1].mask == 0x0000FF00 &&
                fields[2].mask == 0x000000FF && (!hasAlpha || fields[3].mask == 0xFF000000);
    return nullptr;
}

// Example: 4-bit indices with colorsUsed 0 give 16 entries; 8-bit indices with colorsUsed 300 give
// 256.
unsigned BmpPixelFormat::TableEntries(uint32_t colorsUsed) const
{
    if (!IsIndexed())
        return 0;
    const unsigned indices = 1u << bits;
    return colorsUsed == 0 ? indices : std::min<unsigned>(colorsUsed, indices);
}

// Bits per row are rounded up to whole bytes before padding. Example: 1-bit width 10 needs 10
// bits, so 2 bytes, padded to 4.
uint64_t BmpPixelFormat::RowBytes(uint32_t width) const
{
    return PaddedRowBytes((uint64_t{width} * bits + 7) / 8);
}

void BmpPixelFormat::ExpandRow(const uint8_t* stored, const uint8_t (*palette)[4], uint8_t* out,
                               uint32_t width) const
{
    if (IsIndexed()) {
        // Run-length data is decoded to one index a byte.
        const unsigned indexBits = IsRunLength() ? 8 : bits;
        const unsigned perByte = 8 / indexBits;
        const unsigned mask = (1u << indexBits) - 1;
        for (uint32_t x = 0; x < width; ++x) {
            // The first pixel of a byte lies in its highest bits. With 4-bit indices, x = 0 takes
            // slot 1 (shift 4) and x = 1 takes slot 0.
            const unsigned slot = perByte - 1 - x % perByte;
            const unsigned index = (stored[x / perByte] >> (slot * indexBits)) & mask;
            std::memcpy(out + 4 * size_t{x}, palette[index], 4);
        }
        return;
    }
    if (bgraBytes) {
        std::memcpy(out, stored, 4 * size_t{width});
        if (!hasAlpha)
            for (uint32_t x = 0; x < width; ++x)
                out[4 * size_t{x} + 3] = 255;
        return;
    }
    for (uint32_t x = 0; x < width; ++x) {
        // Stored pixels are little-endian. fields[2] (blue) goes to out[0], so the output is B, G,
        // R, A.
        const uint32_t pixel = bits == 16 ? LoadLE16(stored + 2 * size_t{x})
                                          : LoadLE32(stored + 4 * size_t{x});
        uint8_t* p = out + 4 * size_t{x};
        p[0] = Scaled(pixel, fields[2]);
        p[1] = Scaled(pixel, fields[1]);
        p[2] = Scaled(pixel, fields[0]);
        p[3] = hasAlpha ? Scaled(pixel, fields[3]) : 255;
    }
}

// Two-byte codes: a count and an index (or two 4-bit indices taken in
// turn), or 0 and an escape: 0 ends the row, 1 ends the picture, 2 moves
// right and up by the next two bytes, more is a count of literal indices
// padded to 16 bits.
void BmpPixelFormat::DecodeRunLength(const uint8_t* data, uint64_t size, uint32_t width,
                                     uint32_t height, uint8_t* indices) const
{
    // The whole output is zeroed first, so pixels skipped by deltas or early ends read as index 0.
    std::memset(indices, 0, size_t{width} * height);
    const bool four = bits == 4;
    uint64_t x = 0, y = 0, at = 0;
    // Out-of-range pixels are dropped, but x still advances, so later codes keep their place.
    auto put = [&](unsigned index) {
        if (x < width && y < height)
            indices[y * width + x] = static_cast<uint8_t>(index);
        ++x;
    };
    // Decoding stops when fewer than two bytes remain or every row has been passed.
    while (at + 2 <= size && y < height) {
        const unsigned count = data[at], code = data[at + 1];
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                put(four ? (i % 2 == 0 ? code >> 4 : code & 15) : code);
            continue;
        }
        if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            if (at + 2 > size)
                return;
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {
            // For 4-bit literals, 5 indices take 3 bytes.
            const uint64_t bytes = four ? (code + 1) / 2 : code;
            if (at + bytes > size)
                return;
            for (unsigned i = 0; i < code; ++i)
                put(four ? (i % 2 == 0 ? data[at + i / 2] >> 4 : data[at + i / 2] & 15)
                         : data[at + i]);
            // Literal data is padded to an even length: 3 bytes consume 4.
            at += (bytes + 1) & ~uint64_t{1};
        }
    }
}

}  // namespace pixio
