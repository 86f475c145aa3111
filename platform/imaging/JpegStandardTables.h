#pragma once
// The example tables of ITU-T T.81 Annex K: the luminance and chrominance
// quantisation tables and the four Huffman tables, and the quality scaling
// of the quantisation tables that encoders commonly offer.
#include <cstdint>

namespace platform::imaging {

// A Huffman table as a table segment holds it: the count of codes of each
// length 1 to 16, then the values in code order.
struct JpegHuffmanDefinition {
    uint8_t counts[16];
    const uint8_t* values;
};

// Index 0 luminance, 1 chrominance.
const JpegHuffmanDefinition& StandardJpegDcTable(int index);
const JpegHuffmanDefinition& StandardJpegAcTable(int index);

// The Annex K table of index 0 or 1 scaled for quality 1 to 100 (50 keeps
// it; below, the steps grow as 5000 / quality percent; above, they shrink as
// 200 - 2 x quality percent), each step rounded and kept within 1 to 255.
// zigzag receives the 64 steps in zig-zag order.
void ScaledJpegQuantTable(int index, int quality, uint16_t zigzag[64]);

}  // namespace platform::imaging
