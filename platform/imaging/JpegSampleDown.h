#pragma once
// 2:1 chroma down-sampling of JPEG encoder rows: box averages with the
// alternating rounding of the reference encoders (so that no bias builds up
// across a row). in rows hold 2 x width samples, out rows width.
#include <cstdint>

namespace platform::imaging {

void SampleDownH2V1Row(const uint8_t* in, int width, uint8_t* out);
void SampleDownH2V2Row(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* out);

}  // namespace platform::imaging
