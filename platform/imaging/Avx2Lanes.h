#pragma once
// Eight 32-bit lanes in AVX2 with the operators the JPEG transforms share
// (+, - and multiplication by a constant), rounding shifts and the 8 x 8
// transposition of a block held as eight vectors.
// Included only by the AVX2 transform files, which are all built with the
// same options.
#include <immintrin.h>

#include <cstdint>

namespace platform::imaging::avx2 {

struct Lanes {
    __m256i v;
    Lanes operator+(Lanes o) const { return {_mm256_add_epi32(v, o.v)}; }
    Lanes operator-(Lanes o) const { return {_mm256_sub_epi32(v, o.v)}; }
    Lanes operator*(int32_t c) const { return {_mm256_mullo_epi32(v, _mm256_set1_epi32(c))}; }
};

inline Lanes Descale(Lanes value, int bits)
{
    return {_mm256_srai_epi32(_mm256_add_epi32(value.v, _mm256_set1_epi32(1 << (bits - 1))), bits)};
}

inline void Transpose(Lanes r[8])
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

}  // namespace platform::imaging::avx2
