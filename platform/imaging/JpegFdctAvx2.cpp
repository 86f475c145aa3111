// The AVX2 version of the forward DCT, in 16-bit samples and word
// multiply-adds: the transform's paired form (JpegFdctKernels.h) on a block
// held as four vectors whose 128-bit halves carry rows 0-3 and rows 4-7 (or
// columns 0-3 and 4-7), a vector holding two of the transform's inputs, four
// lanes of each per half. The quantisation divides in single precision,
// which is exact for these magnitudes (dividend and divisor below 2^24, so
// the rounded quotient never reaches the next integer). This file alone is
// built with -mavx2.
#include <immintrin.h>

#include "Avx2Lanes.h"
#include "JpegFdctKernels.h"

namespace platform::imaging {
namespace {

using avx2::Lanes;

__m256i Descale(Lanes value, int bits)
{
    return _mm256_srai_epi32(_mm256_add_epi32(value.v, _mm256_set1_epi32(1 << (bits - 1))), bits);
}

// The paired transform of a block held as four vectors of two lines.
void Transform(const __m256i lines[4], int16_t evenScale, Lanes out[8])
{
    avx2::Quad d[8];
    avx2::QuadsOf(lines, d);
    PairedForwardTransform8<avx2::QuadOps>(d, evenScale, out);
}

// round(value / 8 step) away from zero at halves, as the plain version's
// integer division of the magnitude plus half the divisor.
__m256i Quantise(__m256i value, __m256i steps)
{
    const __m256i divisor = _mm256_slli_epi32(steps, 3);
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
    // Rows i and i + 4 in the halves of rows[i], centred.
    __m256i rows[4];
    for (int i = 0; i < 4; ++i) {
        const __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i * stride));
        const __m128i lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + (i + 4) * stride));
        const __m128i bytes = _mm_unpacklo_epi64(upper, lower);
        rows[i] = _mm256_sub_epi16(_mm256_cvtepu8_epi16(bytes), _mm256_set1_epi16(128));
    }
    // Row pass: lanes are rows, the vectors' words columns.
    __m256i columns[4];
    avx2::TransposeHalves(rows, columns);
    Lanes t[8];
    Transform(columns, 1 << kFdctPassBits, t);
    // Frequencies u and u + 4 as words (rows 0-7) in the halves of
    // frequencies[u], then transposed so that lanes are frequencies.
    __m256i frequencies[4];
    for (int u = 0; u < 4; ++u) {
        const __m256i low = u == 0 ? t[0].v : Descale(t[u], kFdctConstBits - kFdctPassBits);
        const __m256i high = u == 0 ? t[4].v : Descale(t[u + 4], kFdctConstBits - kFdctPassBits);
        frequencies[u] = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8);
    }
    // Column pass: lanes are frequencies u, the vectors' words rows.
    __m256i lines[4];
    avx2::TransposeHalves(frequencies, lines);
    Transform(lines, 1, t);
    for (int v = 0; v < 8; ++v) {
        const __m256i coefficients = Descale(t[v], v % 4 == 0 ? kFdctPassBits : kFdctConstBits + kFdctPassBits);
        const __m256i steps = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * v)));
        const __m256i quantised = Quantise(coefficients, steps);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * v),
                         _mm_packs_epi32(_mm256_castsi256_si128(quantised), _mm256_extracti128_si256(quantised, 1)));
    }
}

}  // namespace platform::imaging
