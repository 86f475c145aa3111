#pragma once
// A Huffman table of the decoder, prepared for block decoding.
#include <cstdint>

#include "imaging/JpegHuffmanDecode.h"

class CJPEGDecoderHuffmanTable {
public:
    // From the code counts of lengths 1 to 16 and the values; false when
    // they describe no valid code.
    bool Init(const uint8_t counts[16], const uint8_t* values);
    bool IsDefined() const { return defined; }
    const platform::imaging::JpegHuffmanDecodeTable& Table() const { return table; }

private:
    platform::imaging::JpegHuffmanDecodeTable table{};
    bool defined = false;
};
