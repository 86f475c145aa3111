// The AVX2 version of the forward DCT: the block's rows are eight vectors of
// eight 32-bit lanes; a transposition lets the row pass transform all rows
// at once, a second one the column pass all columns. The quantisation
// divides in single precision, which is exact for these magnitudes
// (dividend and divisor below 2^24, so the rounded quotient never reaches
// the next integer). This file alone is built with -mavx2.
#include <immintrin.h>

#include "Avx2Lanes.h"
#include "JpegFdctKernels.h"

namespace platform::imaging {
namespace {

using avx2::Descale;
using avx2::Lanes;
using avx2::Transpose;

// round(value / divisor) away from zero at halves, as the plain version's
// integer division of the magnitude plus half the divisor.
__m256i Quantise(__m256i value, __m256i divisor)
{
    const __m256i magnitude = _mm256_add_epi32(_mm256_abs_epi32(value), _mm256_srli_epi32(divisor, 1));
    const __m256i quotient =
        _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(magnitude), _mm256_cvtepi32_ps(divisor)));
    return _mm256_sign_epi32(quotient, value);
}

}  // namespace

// Flattened: the passes keep the block in registers instead of passing it
// through memory.
__attribute__((flatten)) void DctQuantFwd8x8Avx2(const uint8_t* in, ptrdiff_t stride, const uint16_t* quant,
                                                 int16_t* out)
{
    Lanes rows[8];
    const __m256i center = _mm256_set1_epi32(128);
    for (int y = 0; y < 8; ++y)
        rows[y].v = _mm256_sub_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + y * stride))), center);
    // Row pass: vector x holds column x of every row.
    Transpose(rows);
    Lanes t[8];
    ForwardTransform8(rows, t);
    for (int u = 0; u < 8; ++u)
        t[u] = u % 4 == 0 ? Lanes{_mm256_slli_epi32(t[u].v, kFdctPassBits)}
                          : Descale(t[u], kFdctConstBits - kFdctPassBits);
    // Column pass: vector y holds row y of the row pass's frequencies.
    Transpose(t);
    ForwardTransform8(t, rows);
    for (int v = 0; v < 8; ++v) {
        const Lanes coefficients = Descale(rows[v], v % 4 == 0 ? kFdctPassBits : kFdctConstBits + kFdctPassBits);
        const __m256i steps = _mm256_slli_epi32(
            _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * v))), 3);
        const __m256i quantised = Quantise(coefficients.v, steps);
        const __m128i packed =
            _mm_packs_epi32(_mm256_castsi256_si128(quantised), _mm256_extracti128_si256(quantised, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * v), packed);
    }
}

}  // namespace platform::imaging
