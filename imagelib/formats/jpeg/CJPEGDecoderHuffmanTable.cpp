/*
 * Builds the decode table from the counts and values, and records whether the build succeeded.
 */
#include "CJPEGDecoderHuffmanTable.h"

bool CJPEGDecoderHuffmanTable::Init(const uint8_t counts[16], const uint8_t* values)
{
    defined = platform::imaging::BuildJpegHuffmanDecodeTable(counts, values, table);
    return defined;
}
