#pragma once
// A quantisation table of the encoder: the Annex K table scaled for a
// quality, in zig-zag order for the table segment and in natural order for
// the forward DCT.
#include <cstdint>

class CJPEGEncoderQuantTable {
public:
    // index 0 the luminance table, 1 the chrominance table.
    void Init(int index, int quality);
    const uint16_t* ZigZag() const { return zigzag; }
    const uint16_t* Steps() const { return steps; }

private:
    uint16_t zigzag[64] = {};
    uint16_t steps[64] = {};
};
