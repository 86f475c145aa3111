#pragma once
// A Huffman table of the encoder: the table segment's counts and values, and
// the codes prepared for block encoding.
#include "imaging/JpegHuffmanEncode.h"
#include "imaging/JpegStandardTables.h"

class CJPEGEncoderHuffmanTable {
public:
    bool Init(const platform::imaging::JpegHuffmanSpec& spec);
    const platform::imaging::JpegHuffmanSpec& Spec() const { return *spec; }
    int ValueCount() const { return valueCount; }
    const platform::imaging::JpegHuffmanEncodeTable& Table() const { return table; }

private:
    const platform::imaging::JpegHuffmanSpec* spec = nullptr;
    int valueCount = 0;
    platform::imaging::JpegHuffmanEncodeTable table{};
};
