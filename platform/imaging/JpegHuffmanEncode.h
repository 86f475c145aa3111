#pragma once
// Huffman encoding of JPEG blocks: the bit writer with its byte stuffing and
// flush, the encoding table built from a table segment's code counts and
// values, and the block encoder of sequential scans.
#include <cstddef>
#include <cstdint>

namespace platform::imaging {

// Writes entropy-coded bytes into a buffer of fixed size. Once a byte does
// not fit, Overflowed() stays true and nothing more is written.
class JpegBitWriter {
public:
    JpegBitWriter(uint8_t* out, size_t capacity) : out_(out), capacity_(capacity) {}

    // The low length bits of code (length 0 to 32).
    void Put(uint32_t code, int length)
    {
        bits_ = (bits_ << length) | (code & ((uint64_t{1} << length) - 1));
        count_ += length;
        if (count_ >= 32)
            DrainWord();
    }
    // Pads the last byte with one bits and writes it out.
    void Flush();
    // Flushes, then writes the two bytes of a marker (a restart marker
    // between intervals).
    void PutMarker(uint8_t code);
    size_t Size() const { return size_; }
    bool Overflowed() const { return overflowed_; }

private:
    // Writes the oldest 32 of the bits held: four bytes in one store when
    // none is 0xFF and they fit, else byte by byte.
    void DrainWord();
    // Writes every whole byte held, a stuffed zero after each 0xFF.
    void Drain();
    void Byte(uint8_t byte);

    uint8_t* out_;
    size_t capacity_;
    size_t size_ = 0;
    uint64_t bits_ = 0;  // the last count_ bits are pending
    int count_ = 0;
    bool overflowed_ = false;
};

struct JpegHuffmanEncodeTable {
    uint16_t code[256];
    uint8_t length[256];  // 0 for a value without a code
};

// False when the counts exceed 256 values or more codes than their lengths
// can hold.
bool BuildJpegHuffmanEncodeTable(const uint8_t counts[16], const uint8_t* values,
                                 JpegHuffmanEncodeTable& table);

// Encodes one block of quantised coefficients (natural order): the DC
// difference from dcPredictor, which then becomes this block's DC, and the
// AC run lengths.
void EncodeHuffman8x8(JpegBitWriter& writer, const int16_t* block, int& dcPredictor,
                      const JpegHuffmanEncodeTable& dc, const JpegHuffmanEncodeTable& ac);

}  // namespace platform::imaging
