// The SSE2 version of the forward DCT, in 16-bit words: a row of eight
// samples is one vector; a transposition lets the row pass transform all
// rows at once with the paired transform (JpegFdctKernels.h), its outputs
// are packed back into words and transposed, and the column pass does the
// same, giving the coefficients a row of frequencies per pair of vectors.
// The quantisation divides in single precision, exact at these magnitudes
// as in the AVX2 version.
#include "JpegFdctKernels.h"
#include "Sse2Lanes.h"

namespace platform::imaging {
namespace {

using sse2::Halves;
using sse2::Words;

__m128i Descale(__m128i value, int bits)
{
    return _mm_srai_epi32(_mm_add_epi32(value, _mm_set1_epi32(1 << (bits - 1))), bits);
}

// round(value / divisor) away from zero at halves.
__m128i Quantise(__m128i value, __m128i divisor)
{
    const __m128i sign = _mm_srai_epi32(value, 31);
    const __m128i magnitude =
        _mm_add_epi32(_mm_sub_epi32(_mm_xor_si128(value, sign), sign), _mm_srli_epi32(divisor, 1));
    const __m128i quotient = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(magnitude), _mm_cvtepi32_ps(divisor)));
    return _mm_sub_epi32(_mm_xor_si128(quotient, sign), sign);
}

}  // namespace

// Flattened: the passes keep the block in registers instead of passing it
// through memory.
__attribute__((flatten)) void DctQuantFwd8x8Sse2(const uint8_t* in, ptrdiff_t stride, const uint16_t* quant,
                                                 int16_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i center = _mm_set1_epi16(128);
    Words lines[8];
    for (int y = 0; y < 8; ++y) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + y * stride));
        lines[y].v = _mm_sub_epi16(_mm_unpacklo_epi8(bytes, zero), center);
    }
    // Row pass: vector x holds column x of every row; frequencies 0 and 4
    // come scaled up, the others descaled from the constants' scale.
    sse2::TransposeWords(lines);
    Halves t[8];
    PairedForwardTransform8<sse2::WordOps>(lines, 1 << kFdctPassBits, t);
    for (int u = 0; u < 8; ++u) {
        const int bits = kFdctConstBits - kFdctPassBits;
        lines[u].v = u % 4 == 0 ? _mm_packs_epi32(t[u].left, t[u].right)
                                : _mm_packs_epi32(Descale(t[u].left, bits), Descale(t[u].right, bits));
    }
    // Column pass: vector y holds row y of the row pass's frequencies.
    sse2::TransposeWords(lines);
    PairedForwardTransform8<sse2::WordOps>(lines, 1, t);
    for (int v = 0; v < 8; ++v) {
        const int bits = v % 4 == 0 ? kFdctPassBits : kFdctConstBits + kFdctPassBits;
        const __m128i steps = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * v));
        const __m128i left = _mm_slli_epi32(_mm_unpacklo_epi16(steps, zero), 3);
        const __m128i right = _mm_slli_epi32(_mm_unpackhi_epi16(steps, zero), 3);
        const __m128i packed =
            _mm_packs_epi32(Quantise(Descale(t[v].left, bits), left), Quantise(Descale(t[v].right, bits), right));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * v), packed);
    }
}

}  // namespace platform::imaging
