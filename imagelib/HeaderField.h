#pragma once
// A file header held as its bytes is described once as a table of fields.
// Each format lists its fields (offset, width, whether ByteSwapHeader
// reverses it) and reads and writes them through these accessors, in machine
// (little-endian) order: a header from a file of the other byte order is
// first brought to machine order by reversing its swapped fields.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "ByteOrder.h"

namespace pixio {

struct HeaderField {
    uint16_t offset;
    uint8_t width;  // 1, 2 or 4 bytes
    bool swapped;   // reversed by ByteSwapHeader
};

inline uint32_t GetField(const uint8_t* header, const HeaderField& field)
{
    const uint8_t* p = header + field.offset;
    switch (field.width) {
    case 1:
        return p[0];
    case 2:
        return LoadLE16(p);
    default:
        return LoadLE32(p);
    }
}

inline void SetField(uint8_t* header, const HeaderField& field, uint32_t value)
{
    uint8_t* p = header + field.offset;
    switch (field.width) {
    case 1:
        p[0] = static_cast<uint8_t>(value);
        break;
    case 2:
        StoreLE16(p, static_cast<uint16_t>(value));
        break;
    default:
        StoreLE32(p, value);
        break;
    }
}

// Writes text into a text field, padded with spaces to the field's width,
// without a terminator.
inline void SetTextField(uint8_t* header, const HeaderField& field, std::string_view text)
{
    uint8_t* p = header + field.offset;
    const size_t length = std::min<size_t>(text.size(), field.width);
    std::copy_n(text.begin(), length, p);
    std::fill(p + length, p + field.width, ' ');
}

// Reverses the byte order of every field of the table marked swapped.
inline void SwapFields(uint8_t* header, std::span<const HeaderField> table)
{
    for (const HeaderField& field : table) {
        if (field.swapped)
            ReverseBytes(header + field.offset, field.width);
    }
}

}  // namespace pixio
