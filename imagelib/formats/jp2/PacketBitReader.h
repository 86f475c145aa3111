#pragma once
// The bits of packet headers, most significant first. A byte that follows
// 0xFF carries only seven bits (its top bit is a stuffed 0). Reading past
// the tile data fails (ByteInputException).
#include <cstddef>
#include <cstdint>

namespace pixio::jp2 {

class PacketBitReader {
public:
    PacketBitReader(const uint8_t* data, size_t length, size_t position)
        : data_(data), length_(length), position_(position)
    {
    }

    unsigned Bit();
    uint32_t Bits(unsigned count);
    // Ends the header: the rest of the current byte is dropped, and the
    // stuffed byte after a final 0xFF is skipped.
    void Align();
    size_t Position() const { return position_; }

private:
    void NextByte();

    const uint8_t* data_;
    size_t length_;
    size_t position_;
    uint8_t byte_ = 0;
    unsigned bitsLeft_ = 0;
    bool afterFF_ = false;
};

}  // namespace pixio::jp2
