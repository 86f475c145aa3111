// The plain version of the opaque widening kernel, a pixel per 32-bit word.
#include <cstring>

#include "WidenToOpaqueKernels.h"

namespace platform::imaging {

void WidenToOpaqueScalar(const uint8_t* in, uint8_t* out, size_t pixels)
{
    if (pixels == 0)
        return;
    // Each word load reads one byte past the pixel, so the last pixel is
    // copied byte by byte.
    for (size_t j = 0; j + 1 < pixels; ++j) {
        uint32_t pixel;
        std::memcpy(&pixel, in + 3 * j, 4);
        pixel |= kOpaqueAlpha;
        std::memcpy(out + 4 * j, &pixel, 4);
    }
    const size_t last = pixels - 1;
    std::memcpy(out + 4 * last, in + 3 * last, 3);
    out[4 * last + 3] = 0xFF;
}

}  // namespace platform::imaging
