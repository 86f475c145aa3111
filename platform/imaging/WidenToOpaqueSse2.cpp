// The SSE2 version of the opaque widening kernel: 16 pixels (48 bytes in, 64
// out) per step, spread by shifts and masks (SSE2 has no byte shuffle).
#include "Sse2Lanes.h"
#include "WidenToOpaqueKernels.h"

namespace platform::imaging {
namespace {

constexpr size_t kStep = 16;

}  // namespace

void WidenToOpaqueSse2(const uint8_t* in, uint8_t* out, size_t pixels)
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kOpaqueAlpha));
    size_t j = 0;
    for (; j + kStep <= pixels; j += kStep) {
        __m128i groups[4];
        sse2::LoadThreeByteGroups(in + 3 * j, groups);
        for (int g = 0; g < 4; ++g)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * j + 16 * g),
                             _mm_or_si128(sse2::SpreadThree(groups[g]), alpha));
    }
    WidenToOpaqueScalar(in + 3 * j, out + 4 * j, pixels - j);
}

}  // namespace platform::imaging
