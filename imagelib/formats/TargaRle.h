#pragma once
// Run-length packets of Targa files. Each packet starts with one byte: its
// low 7 bits plus 1 give a pixel count (1 to 128); bit 7 set means one pixel
// value follows and is repeated, bit 7 clear means count literal pixels
// follow. Packets run across row ends.
#include <cstddef>
#include <cstdint>

namespace pixio {

// Decodes packets of pixelBytes-byte pixels from input into output until the
// input is used up or the output is full; a packet passing the end of the
// output is cut there, a packet cut short by the end of the input delivers
// the whole pixels it holds. Returns the number of output bytes written.
size_t DecodeTargaRle(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize,
                      unsigned pixelBytes);

// The most output bytes inputSize bytes of packets can decode to: every
// packet a run of 128 pixels.
uint64_t TargaRleLargestOutput(uint64_t inputSize, unsigned pixelBytes);

}  // namespace pixio
