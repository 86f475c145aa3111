#pragma once
// Run-length packets of SGI image files, one row of one plane at a time.
// Each packet starts with a control unit (a byte in 8-bit files, a 16-bit
// word in 16-bit files): its low 7 bits are a count; with bit 0x80 set,
// count literal samples follow; clear, one sample follows and is repeated
// count times. A count of 0 ends the row.
#include <cstddef>
#include <cstdint>

namespace pixio {

// Decodes packets of 8-bit samples from input into a row of width samples,
// until the input is used up, a packet ends the row or the row is full; a
// packet passing the end of the row is cut there. Returns the samples
// written.
size_t DecodeSgiRow8(const uint8_t* input, size_t inputSize, uint8_t* row, size_t width);

// The same for 16-bit files: control words and samples are read in the
// file's byte order, samples written in machine order.
size_t DecodeSgiRow16(const uint8_t* input, size_t inputSize, bool bigEndian, uint16_t* row,
                      size_t width);

}  // namespace pixio
