#pragma once
// What the AVX2 transform files (inverse and forward DCT) share: their
// paired transforms' inputs as quads of 16-bit words, the word
// multiply-adds into eight 32-bit lanes, and the transposition of a block
// held as four vectors of two lines.
// Included only by the AVX2 transform files, which are all built with the
// same options.
#include <immintrin.h>

#include <cstdint>

namespace platform::imaging::avx2 {

// Eight 32-bit outputs of a paired transform.
struct Lanes {
    __m256i v;
    Lanes operator+(Lanes o) const { return {_mm256_add_epi32(v, o.v)}; }
    Lanes operator-(Lanes o) const { return {_mm256_sub_epi32(v, o.v)}; }
};

inline __m256i SwapQuads(__m256i v)
{
    return _mm256_shuffle_epi32(v, 0x4E);
}

// One input of a paired transform: the first (low) or second (high) four
// words of each 128-bit half of a vector, the other four another input's.
// Inputs of different places meet once the second's quads are swapped,
// which combines the other two inputs in the other place as well.
struct Quad {
    __m256i v;
    bool high;
    Quad operator+(Quad o) const { return {_mm256_add_epi16(v, o.high == high ? o.v : SwapQuads(o.v)), high}; }
    Quad operator-(Quad o) const { return {_mm256_sub_epi16(v, o.high == high ? o.v : SwapQuads(o.v)), high}; }
};

// The word operations the paired transforms take: two inputs' quads
// unpacked into pairs, lanes 0-3 from the first half and 4-7 from the
// second, and their multiply-adds.
struct QuadOps {
    using Input = Quad;
    using Output = Lanes;
    static __m256i PairOf(Quad a, Quad b)
    {
        if (a.high && b.high)
            return _mm256_unpackhi_epi16(a.v, b.v);
        return _mm256_unpacklo_epi16(a.high ? _mm256_srli_si256(a.v, 8) : a.v, b.high ? _mm256_srli_si256(b.v, 8) : b.v);
    }
    static Lanes MultiplyAdd(__m256i pairs, int16_t first, int16_t second)
    {
        const __m256i weights = _mm256_set1_epi32(static_cast<int32_t>(
            static_cast<uint32_t>(static_cast<uint16_t>(first)) | static_cast<uint32_t>(static_cast<uint16_t>(second))
                                                                      << 16));
        return {_mm256_madd_epi16(pairs, weights)};
    }
};

// A block's eight lines of eight words held as four vectors of two lines,
// lines[0] holding lines 0 and 1 (low and high quads), lines[1] 2 and 3, ...
inline void QuadsOf(const __m256i lines[4], Quad out[8])
{
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = {lines[i], false};
        out[2 * i + 1] = {lines[i], true};
    }
}

// From four vectors whose halves hold lines i and i + 4 (eight words each,
// v[i] for i = 0..3) to the transposed block as quads: out[j] holds the
// transposed lines 2 j and 2 j + 1.
inline void TransposeHalves(const __m256i v[4], __m256i out[4])
{
    const __m256i a = _mm256_unpacklo_epi16(v[0], v[1]), b = _mm256_unpackhi_epi16(v[0], v[1]);
    const __m256i c = _mm256_unpacklo_epi16(v[2], v[3]), d = _mm256_unpackhi_epi16(v[2], v[3]);
    out[0] = _mm256_unpacklo_epi32(a, c);
    out[1] = _mm256_unpackhi_epi32(a, c);
    out[2] = _mm256_unpacklo_epi32(b, d);
    out[3] = _mm256_unpackhi_epi32(b, d);
}

}  // namespace platform::imaging::avx2
