// The AVX2 version of the forward DCT: the block's rows are eight vectors of
// eight 32-bit lanes; a transposition lets the row pass transform all rows
// at once, a second one the column pass all columns. The quantisation
// divides in single precision, which is exact for these magnitudes
// (dividend and divisor below 2^24, so the rounded quotient never reaches
// the next integer). This file alone is built with -mavx2.
#include <immintrin.h>

#include "JpegFdctKernels.h"

namespace platform::imaging {
namespace {

struct Lanes {
    __m256i v;
    Lanes operator+(Lanes o) const { return {_mm256_add_epi32(v, o.v)}; }
    Lanes operator-(Lanes o) const { return {_mm256_sub_epi32(v, o.v)}; }
    Lanes operator*(int32_t c) const { return {_mm256_mullo_epi32(v, _mm256_set1_epi32(c))}; }
};

Lanes Descale(Lanes value, int bits)
{
    return {_mm256_srai_epi32(_mm256_add_epi32(value.v, _mm256_set1_epi32(1 << (bits - 1))), bits)};
}

void Transpose(Lanes r[8])
{
    const __m256i t0 = _mm256_unpacklo_epi32(r[0].v, r[1].v);
    const __m256i t1 = _mm256_unpackhi_epi32(r[0].v, r[1].v);
    const __m256i t2 = _mm256_unpacklo_epi32(r[2].v, r[3].v);
    const __m256i t3 = _mm256_unpackhi_epi32(r[2].v, r[3].v);
    const __m256i t4 = _mm256_unpacklo_epi32(r[4].v, r[5].v);
    const __m256i t5 = _mm256_unpackhi_epi32(r[4].v, r[5].v);
    const __m256i t6 = _mm256_unpacklo_epi32(r[6].v, r[7].v);
    const __m256i t7 = _mm256_unpackhi_epi32(r[6].v, r[7].v);
    const __m256i u0 = _mm256_unpacklo_epi64(t0, t2);
    const __m256i u1 = _mm256_unpackhi_epi64(t0, t2);
    const __m256i u2 = _mm256_unpacklo_epi64(t1, t3);
    const __m256i u3 = _mm256_unpackhi_epi64(t1, t3);
    const __m256i u4 = _mm256_unpacklo_epi64(t4, t6);
    const __m256i u5 = _mm256_unpackhi_epi64(t4, t6);
    const __m256i u6 = _mm256_unpacklo_epi64(t5, t7);
    const __m256i u7 = _mm256_unpackhi_epi64(t5, t7);
    r[0].v = _mm256_permute2x128_si256(u0, u4, 0x20);
    r[1].v = _mm256_permute2x128_si256(u1, u5, 0x20);
    r[2].v = _mm256_permute2x128_si256(u2, u6, 0x20);
    r[3].v = _mm256_permute2x128_si256(u3, u7, 0x20);
    r[4].v = _mm256_permute2x128_si256(u0, u4, 0x31);
    r[5].v = _mm256_permute2x128_si256(u1, u5, 0x31);
    r[6].v = _mm256_permute2x128_si256(u2, u6, 0x31);
    r[7].v = _mm256_permute2x128_si256(u3, u7, 0x31);
}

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
