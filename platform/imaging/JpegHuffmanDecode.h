#pragma once
// Huffman decoding of JPEG blocks: the bit reader over one entropy-coded
// segment, the decoding table built from a table segment's code counts and
// values, and the block decoders of sequential scans and of the four kinds
// of progressive scan (DC first, DC refine, AC first, AC refine).
//
// The reader never reads past the bytes it was given. At a marker or at the
// end of the data it supplies zero bits, and counts them: a block that
// consumed any of them was cut short, which Exhausted() reports.
#include <cstddef>
#include <cstdint>

namespace platform::imaging {

// The signed value of size value bits (0 to 16), as T.81 F.2.2.1 extends it.
inline int ExtendJpegValue(int bits, int size)
{
    if (size == 0)
        return 0;
    return bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits;
}

class JpegBitReader {
public:
    JpegBitReader() = default;
    JpegBitReader(const uint8_t* data, const uint8_t* end) { Reset(data, end); }

    // Starts reading at data (an entropy-coded segment) with nothing buffered.
    void Reset(const uint8_t* data, const uint8_t* end);

    // Where reading stopped: the first byte not yet taken into the buffer
    // (the 0xFF of the marker that ended the segment, once one was met).
    const uint8_t* Position() const { return next_; }
    // True when bits past the segment's end were consumed.
    bool Exhausted() const { return count_ < phantom_; }

    // The next n bits (1 to 16) as an unsigned number.
    unsigned GetBits(int n)
    {
        if (count_ < n)
            Refill();
        const unsigned value = static_cast<unsigned>(bits_ >> (64 - n));
        Consume(n);
        return value;
    }
    // The next n bits (0 to 16) as a signed coefficient difference.
    int Receive(int n) { return n == 0 ? 0 : ExtendJpegValue(static_cast<int>(GetBits(n)), n); }
    unsigned Peek16() { return Peek(16); }
    // The next n bits (1 to 32), not consumed.
    unsigned Peek(int n)
    {
        if (count_ < n)
            Refill();
        return static_cast<unsigned>(bits_ >> (64 - n));
    }
    void Consume(int n)
    {
        bits_ <<= n;
        count_ -= n;
    }

private:
    void Refill();

    const uint8_t* next_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint64_t bits_ = 0;  // next bit in the top position
    int count_ = 0;      // bits held
    int phantom_ = 0;    // of them, zero bits supplied past the segment's end
    bool atMarker_ = false;
};

// A decoding table: codes up to kFastBits long are looked up in one step,
// longer ones by their length; a code and the value bits after it, up to
// kCoefficientBits together, are looked up in one step as well.
struct JpegHuffmanDecodeTable {
    static constexpr int kFastBits = 9;
    static constexpr int kCoefficientBits = 10;
    // (code length << 8) | value for every kFastBits-bit prefix that starts
    // with a code of that length or shorter; 0 for longer codes.
    uint16_t fast[1 << kFastBits];
    // For every kCoefficientBits-bit prefix that starts with a code and all
    // of its value bits: the bits they take (bits 0-7), the symbol (bits
    // 8-15) and the signed value (bits 16-31, 0 for a symbol of no value
    // bits); 0 for other prefixes.
    int32_t coefficient[1 << kCoefficientBits];
    // The largest code of each length (-1 when none), and the offset from a
    // code of that length to its value's index.
    int32_t maxCode[18];
    int32_t valueOffset[17];
    uint8_t values[256];
};

// Builds the table from the counts of codes of each length 1 to 16 and the
// values in code order. False when the counts exceed 256 values or describe
// more codes than their lengths can hold.
bool BuildJpegHuffmanDecodeTable(const uint8_t counts[16], const uint8_t* values,
                                 JpegHuffmanDecodeTable& table);

// The next symbol, or -1 for a bit pattern that is no code of the table.
inline int DecodeJpegSymbol(JpegBitReader& reader, const JpegHuffmanDecodeTable& table)
{
    const unsigned peek = reader.Peek16();
    const unsigned entry = table.fast[peek >> (16 - JpegHuffmanDecodeTable::kFastBits)];
    if (entry) {
        reader.Consume(static_cast<int>(entry >> 8));
        return static_cast<int>(entry & 0xFF);
    }
    for (int length = JpegHuffmanDecodeTable::kFastBits + 1; length <= 16; ++length) {
        const int32_t code = static_cast<int32_t>(peek >> (16 - length));
        if (code <= table.maxCode[length]) {
            reader.Consume(length);
            return table.values[(code + table.valueOffset[length]) & 0xFF];
        }
    }
    return -1;
}

// Each decoder reads one block's share of the scan into block (64
// coefficients, natural order) and returns false on a code that is no code
// of the table or a run past the last coefficient. The sequential decoder
// expects a zeroed block; the progressive ones add to what earlier scans
// left. spectralStart and spectralEnd are the zig-zag band of an AC scan,
// shift its successive-approximation bit position.
bool DecodeHuffman8x8(JpegBitReader& reader, const JpegHuffmanDecodeTable& dc,
                      const JpegHuffmanDecodeTable& ac, int& dcPredictor, int16_t* block);
bool DecodeHuffman8x8DCFirst(JpegBitReader& reader, const JpegHuffmanDecodeTable& dc,
                             int& dcPredictor, int shift, int16_t* block);
void DecodeHuffman8x8DCRefine(JpegBitReader& reader, int shift, int16_t* block);
bool DecodeHuffman8x8ACFirst(JpegBitReader& reader, const JpegHuffmanDecodeTable& ac,
                             int spectralStart, int spectralEnd, int shift,
                             unsigned& endOfBandRun, int16_t* block);
bool DecodeHuffman8x8ACRefine(JpegBitReader& reader, const JpegHuffmanDecodeTable& ac,
                              int spectralStart, int spectralEnd, int shift,
                              unsigned& endOfBandRun, int16_t* block);

}  // namespace platform::imaging
