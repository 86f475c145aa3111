#pragma once
// Four 32-bit lanes in SSE2 with the operators the JPEG transforms share
// (+, - and multiplication by a constant), the 4 x 4 transposition, the
// words and word operations of the paired transforms with the 8 x 8
// transposition of words, and the widening of bytes and of three-byte
// pixels.
// Included only by the SSE2 kernels' files, which are all built with the
// same options.
#include <emmintrin.h>

#include <cstdint>
#include <initializer_list>

namespace platform::imaging::sse2 {

// The low 32 bits of each lane times c, for any c of 16 bits (SSE2 has no
// 32-bit multiply): a lane v is h 2^16 + l with l its signed low word and h
// the high word of v + 2^15; the word multiply-add gives l c, the low word
// multiply h c 2^16.
inline __m128i MultiplyLow(__m128i v, int16_t c)
{
    const __m128i low = _mm_madd_epi16(v, _mm_set1_epi32(static_cast<uint16_t>(c)));
    const __m128i high = _mm_mullo_epi16(_mm_add_epi32(v, _mm_set1_epi32(1 << 15)),
                                         _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(
                                             static_cast<uint16_t>(c)) << 16)));
    return _mm_add_epi32(low, high);
}

struct Lanes {
    __m128i v;
    Lanes operator+(Lanes o) const { return {_mm_add_epi32(v, o.v)}; }
    Lanes operator-(Lanes o) const { return {_mm_sub_epi32(v, o.v)}; }
    Lanes operator*(int32_t c) const { return {MultiplyLow(v, static_cast<int16_t>(c))}; }
};

inline Lanes Descale(Lanes value, int bits)
{
    return {_mm_srai_epi32(_mm_add_epi32(value.v, _mm_set1_epi32(1 << (bits - 1))), bits)};
}

inline void Transpose4(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3)
{
    const __m128i t0 = _mm_unpacklo_epi32(r0, r1);
    const __m128i t1 = _mm_unpackhi_epi32(r0, r1);
    const __m128i t2 = _mm_unpacklo_epi32(r2, r3);
    const __m128i t3 = _mm_unpackhi_epi32(r2, r3);
    r0 = _mm_unpacklo_epi64(t0, t2);
    r1 = _mm_unpackhi_epi64(t0, t2);
    r2 = _mm_unpacklo_epi64(t1, t3);
    r3 = _mm_unpackhi_epi64(t1, t3);
}

// An 8 x 8 block of 32-bit values: left[i] holds columns 0-3 of row i,
// right[i] columns 4-7.
struct Block {
    Lanes left[8];
    Lanes right[8];
};

inline void Transpose(Block& b)
{
    Transpose4(b.left[0].v, b.left[1].v, b.left[2].v, b.left[3].v);
    Transpose4(b.left[4].v, b.left[5].v, b.left[6].v, b.left[7].v);
    Transpose4(b.right[0].v, b.right[1].v, b.right[2].v, b.right[3].v);
    Transpose4(b.right[4].v, b.right[5].v, b.right[6].v, b.right[7].v);
    for (int i = 0; i < 4; ++i) {
        const Lanes upperRight = b.right[i];
        b.right[i] = b.left[4 + i];
        b.left[4 + i] = upperRight;
    }
}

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

// Sixteen bytes widened: lanes of bytes 0-3, 4-7, 8-11, 12-15.
inline void WidenBytes(__m128i bytes, __m128i out[4])
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
    out[0] = _mm_unpacklo_epi16(low, zero);
    out[1] = _mm_unpackhi_epi16(low, zero);
    out[2] = _mm_unpacklo_epi16(high, zero);
    out[3] = _mm_unpackhi_epi16(high, zero);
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
