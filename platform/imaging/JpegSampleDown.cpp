// The plain versions of the chroma down-sampling rows.
#include "JpegSampleDown.h"

namespace platform::imaging {

void SampleDownH2V1Row(const uint8_t* in, int width, uint8_t* out)
{
    for (int x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>((in[2 * x] + in[2 * x + 1] + (x & 1)) >> 1);
}

void SampleDownH2V2Row(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* out)
{
    for (int x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>(
            (upper[2 * x] + upper[2 * x + 1] + lower[2 * x] + lower[2 * x + 1] + 1 + (x & 1)) >> 2);
}

}  // namespace platform::imaging
