// The AVX2 version of the opaque widening kernel: 16 pixels (48 bytes in, 64
// out) per step. This file alone is built with -mavx2, so it includes only
// the intrinsics and the kernels' own header.
#include <immintrin.h>

#include "WidenToOpaqueKernels.h"

namespace platform::imaging {
namespace {

constexpr size_t kStep = 16;

// Eight pixels of 24 bytes: bytes 0-15 go to the low lane, bytes 8-23 to the
// high one, so nothing past the 24 bytes is read; each lane then spreads its
// four pixels over 16 bytes, leaving their fourth bytes for the alpha.
void WidenEight(const uint8_t* in, uint8_t* out, __m256i spread, __m256i alpha)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
    const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    const __m256i pixels = _mm256_or_si256(_mm256_shuffle_epi8(both, spread), alpha);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), pixels);
}

}  // namespace

void WidenToOpaqueAvx2(const uint8_t* in, uint8_t* out, size_t pixels)
{
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kOpaqueAlpha));
    size_t j = 0;
    for (; j + kStep <= pixels; j += kStep) {
        WidenEight(in + 3 * j, out + 4 * j, spread, alpha);
        WidenEight(in + 3 * j + 24, out + 4 * j + 32, spread, alpha);
    }
    WidenToOpaqueScalar(in + 3 * j, out + 4 * j, pixels - j);
}

}  // namespace platform::imaging
