/*
 * Binds the table definition, which must outlive it, totals its values over the 16 code lengths
 * and builds the encoding codes.
 */
#include "CJPEGEncoderHuffmanTable.h"

bool CJPEGEncoderHuffmanTable::Init(const platform::imaging::JpegHuffmanDefinition& standard)
{
    definition = &standard;
    valueCount = 0;
    for (int length = 0; length < 16; ++length)
        valueCount += standard.counts[length];
    return platform::imaging::BuildJpegHuffmanEncodeTable(standard.counts, standard.values, table);
}
