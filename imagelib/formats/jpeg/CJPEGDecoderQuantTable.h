#pragma once
// A quantisation table of the decoder, held in natural order as the inverse
// DCT takes it.
#include <cstdint>

class CJPEGDecoderQuantTable {
public:
    // Takes the 64 steps of a table segment (zig-zag order), 8- or 16-bit
    // (precision 0 or 1); data holds 64 or 128 bytes.
    void Init(const uint8_t* data, int precision);
    bool IsDefined() const { return defined; }
    const uint16_t* Steps() const { return steps; }

private:
    uint16_t steps[64] = {};
    bool defined = false;
};
