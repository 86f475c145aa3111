#pragma once
// What the SSE2 kernels share: the words and word operations of the JPEG
// transforms' paired forms with the 8 x 8 transposition of words, the
// saturation of 32-bit values to bytes, and the loading of three-byte
// pixels.
// Included only by the SSE2 kernels' files, which are all built with the
// same options.
#include <emmintrin.h>

#include <cstdint>

namespace platform::imaging::sse2 {

// Eight 16-bit inputs of a paired transform (JpegIdctKernels.h,
// JpegFdctKernels.h), one per lane.
struct Words {
    __m128i v;
    Words operator+(Words o) const { return {_mm_add_epi16(v, o.v)}; }
    Words operator-(Words o) const { return {_mm_sub_epi16(v, o.v)}; }
};

// Eight 32-bit outputs of a paired transform: lanes 0-3 and lanes 4-7.
struct Halves {
    __m128i left, right;
    Halves operator+(Halves o) const { return {_mm_add_epi32(left, o.left), _mm_add_epi32(right, o.right)}; }
    Halves operator-(Halves o) const { return {_mm_sub_epi32(left, o.left), _mm_sub_epi32(right, o.right)}; }
};

// The word operations the paired transforms take: the pairs of lanes 0-3
// and of lanes 4-7 of two inputs, and their multiply-adds.
struct WordOps {
    using Input = Words;
    using Output = Halves;
    struct Pairs {
        __m128i low, high;
    };
    static Pairs PairOf(Words a, Words b) { return {_mm_unpacklo_epi16(a.v, b.v), _mm_unpackhi_epi16(a.v, b.v)}; }
    static Halves MultiplyAdd(Pairs pairs, int16_t first, int16_t second)
    {
        const __m128i weights = _mm_set1_epi32(static_cast<int32_t>(
            static_cast<uint32_t>(static_cast<uint16_t>(first)) | static_cast<uint32_t>(static_cast<uint16_t>(second))
                                                                      << 16));
        return {_mm_madd_epi16(pairs.low, weights), _mm_madd_epi16(pairs.high, weights)};
    }
};

// The 8 x 8 transposition of eight vectors of words.
inline void TransposeWords(Words w[8])
{
    const __m128i a0 = _mm_unpacklo_epi16(w[0].v, w[1].v), a1 = _mm_unpackhi_epi16(w[0].v, w[1].v);
    const __m128i a2 = _mm_unpacklo_epi16(w[2].v, w[3].v), a3 = _mm_unpackhi_epi16(w[2].v, w[3].v);
    const __m128i a4 = _mm_unpacklo_epi16(w[4].v, w[5].v), a5 = _mm_unpackhi_epi16(w[4].v, w[5].v);
    const __m128i a6 = _mm_unpacklo_epi16(w[6].v, w[7].v), a7 = _mm_unpackhi_epi16(w[6].v, w[7].v);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    w[0].v = _mm_unpacklo_epi64(b0, b4);
    w[1].v = _mm_unpackhi_epi64(b0, b4);
    w[2].v = _mm_unpacklo_epi64(b1, b5);
    w[3].v = _mm_unpackhi_epi64(b1, b5);
    w[4].v = _mm_unpacklo_epi64(b2, b6);
    w[5].v = _mm_unpackhi_epi64(b2, b6);
    w[6].v = _mm_unpacklo_epi64(b3, b7);
    w[7].v = _mm_unpackhi_epi64(b3, b7);
}

// Sixteen 32-bit values saturated to bytes.
inline __m128i SaturateBytes(const __m128i in[4])
{
    return _mm_packus_epi16(_mm_packs_epi32(in[0], in[1]), _mm_packs_epi32(in[2], in[3]));
}

// Sixteen pixels of three bytes (48 bytes, no more read) as four groups of
// four pixels, each group in bytes 0-11 of its vector.
inline void LoadThreeByteGroups(const uint8_t* in, __m128i groups[4])
{
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
    groups[0] = b0;
    groups[1] = _mm_or_si128(_mm_srli_si128(b0, 12), _mm_slli_si128(b1, 4));
    groups[2] = _mm_or_si128(_mm_srli_si128(b1, 8), _mm_slli_si128(b2, 8));
    groups[3] = _mm_srli_si128(b2, 4);
}

// Bytes 0-11 of group, four pixels of three bytes, spread into the low
// bytes of 32-bit lanes (the high byte zero).
inline __m128i SpreadThree(__m128i group)
{
    const __m128i words = _mm_unpacklo_epi64(group, _mm_srli_si128(group, 6));
    const __m128i even = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    const __m128i odd = _mm_set_epi32(0x00FFFFFF, 0, 0x00FFFFFF, 0);
    return _mm_or_si128(_mm_and_si128(words, even), _mm_and_si128(_mm_slli_epi64(words, 8), odd));
}

}  // namespace platform::imaging::sse2
