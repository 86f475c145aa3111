// Huffman encoding of JPEG blocks (ITU-T T.81 F.1.2).
#include "JpegHuffmanEncode.h"

#include <bit>
#include <cstring>

#include "JpegBlock.h"

namespace platform::imaging {

void JpegBitWriter::Byte(uint8_t byte)
{
    if (overflowed_ || size_ >= capacity_) {
        overflowed_ = true;
        return;
    }
    out_[size_++] = byte;
}

void JpegBitWriter::DrainWord()
{
    const auto word = static_cast<uint32_t>(bits_ >> (count_ - 32));
    const uint32_t inverted = ~word;
    const bool anyFF = ((inverted - 0x01010101u) & ~inverted & 0x80808080u) != 0;
    if (anyFF || overflowed_ || capacity_ - size_ < 4) {
        Drain();
        return;
    }
    const uint32_t bytes = __builtin_bswap32(word);
    std::memcpy(out_ + size_, &bytes, 4);
    size_ += 4;
    count_ -= 32;
    bits_ &= (uint64_t{1} << count_) - 1;
}

void JpegBitWriter::Drain()
{
    while (count_ >= 8) {
        count_ -= 8;
        const auto byte = static_cast<uint8_t>(bits_ >> count_);
        Byte(byte);
        if (byte == 0xFF)
            Byte(0x00);
    }
    bits_ &= (uint64_t{1} << count_) - 1;
}

void JpegBitWriter::Flush()
{
    const int pad = (8 - count_ % 8) % 8;
    Put((1u << pad) - 1, pad);
    Drain();
}

void JpegBitWriter::PutMarker(uint8_t code)
{
    Flush();
    Byte(0xFF);
    Byte(code);
}

bool BuildJpegHuffmanEncodeTable(const uint8_t counts[16], const uint8_t* values,
                                 JpegHuffmanEncodeTable& table)
{
    std::memset(&table, 0, sizeof table);
    int total = 0;
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[length - 1];
        if (total + count > 256 || code + count > (1u << length))
            return false;
        for (int i = 0; i < count; ++i, ++code) {
            table.code[values[total + i]] = static_cast<uint16_t>(code);
            table.length[values[total + i]] = static_cast<uint8_t>(length);
        }
        total += count;
        code <<= 1;
    }
    return true;
}

namespace {

// The magnitude category of a value: the bits its absolute value takes.
int Category(int value)
{
    const unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    return magnitude == 0 ? 0 : 32 - __builtin_clz(magnitude);
}

// The category's code, then the value's low bits (one's complement for
// negative values), in one put.
void PutValue(JpegBitWriter& writer, const JpegHuffmanEncodeTable& table, int symbol, int value,
              int category)
{
    const uint32_t valueBits = static_cast<uint32_t>(value < 0 ? value - 1 : value) & ((1u << category) - 1);
    writer.Put(static_cast<uint32_t>(table.code[symbol]) << category | valueBits, table.length[symbol] + category);
}

}  // namespace

void EncodeHuffman8x8(JpegBitWriter& writer, const int16_t* block, int& dcPredictor,
                      const JpegHuffmanEncodeTable& dc, const JpegHuffmanEncodeTable& ac)
{
    const int difference = block[0] - dcPredictor;
    dcPredictor = block[0];
    const int dcCategory = Category(difference);
    PutValue(writer, dc, dcCategory, difference, dcCategory);
    // A bit for each non-zero AC term at its zig-zag position, so that the
    // runs of zeros between them are found by counting bits: the terms are
    // found in natural order, four at a time, and only the few non-zero ones
    // are moved.
    uint64_t nonZero = NonZeroZigzag(block) & ~uint64_t{1};
    int last = 0;
    while (nonZero) {
        const int k = __builtin_ctzll(nonZero);
        nonZero &= nonZero - 1;
        int run = k - last - 1;
        for (; run >= 16; run -= 16)
            writer.Put(ac.code[0xF0], ac.length[0xF0]);
        const int value = block[kJpegNaturalOrder[k]];
        const int category = Category(value);
        PutValue(writer, ac, (run << 4) | category, value, category);
        last = k;
    }
    if (last != kJpegBlockSize - 1)
        writer.Put(ac.code[0x00], ac.length[0x00]);
}

}  // namespace platform::imaging
