/*
 * Reads packet-header bits from the tile data one byte at a time, tracking how many bits of the
 * current byte are left and whether that byte was 0xFF, in which case the next byte gives only its
 * low seven bits.
 */
#include "PacketBitReader.h"

#include "JP2Exception.h"

namespace pixio::jp2 {
namespace {

constexpr int kPastTileData = 2;

}  // namespace

void PacketBitReader::NextByte()
{
    if (position_ >= length_)
        throw ByteInputException(kPastTileData);
    // After 0xFF only seven bits are counted, so the stuffed top bit is never returned.
    bitsLeft_ = afterFF_ ? 7 : 8;
    byte_ = data_[position_++];
    afterFF_ = byte_ == 0xFF;
}

unsigned PacketBitReader::Bit()
{
    if (bitsLeft_ == 0)
        NextByte();
    --bitsLeft_;
    return (byte_ >> bitsLeft_) & 1u;
}

uint32_t PacketBitReader::Bits(unsigned count)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i)
        value = (value << 1) | Bit();
    return value;
}

void PacketBitReader::Align()
{
    bitsLeft_ = 0;
    // A header that ends on 0xFF is followed by a stuffed byte. Skipping it leaves Position at the
    // first byte of the packet's body.
    if (afterFF_) {
        if (position_ >= length_)
            throw ByteInputException(kPastTileData);
        ++position_;
        afterFF_ = false;
    }
}

}  // namespace pixio::jp2
