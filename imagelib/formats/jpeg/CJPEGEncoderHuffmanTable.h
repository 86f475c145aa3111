#pragma once
// A Huffman table of the encoder: the table segment's counts and values, and
// the codes prepared for block encoding.
#include "imaging/JpegHuffmanEncode.h"
#include "imaging/JpegStandardTables.h"

class CJPEGEncoderHuffmanTable {
public:
    bool Init(const platform::imaging::JpegHuffmanDefinition& definition);
    const platform::imaging::JpegHuffmanDefinition& Definition() const { return *definition; }
    int ValueCount() const { return valueCount; }
    const platform::imaging::JpegHuffmanEncodeTable& Table() const { return table; }

private:
    const platform::imaging::JpegHuffmanDefinition* definition = nullptr;
    int valueCount = 0;
    platform::imaging::JpegHuffmanEncodeTable table{};
};
