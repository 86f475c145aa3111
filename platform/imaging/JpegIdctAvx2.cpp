// The AVX2 version of the inverse DCT. A block whose values stay within the
// paired transform's range (JpegIdctKernels.h), as every block of a
// conforming file does, runs in 16-bit words: the block is four vectors of
// two rows, reordered so that each 128-bit half holds four columns of both
// rows; unpacking two such vectors pairs their rows for all eight columns,
// and a word multiply-add gives eight 32-bit outputs in column order. The
// workspace is packed back into words and transposed into the same form for
// the row pass, and the samples are transposed as bytes. Any other block
// (only damaged files have them) takes the plain version.
// This file alone is built with -mavx2.
#include <immintrin.h>

#include "JpegIdctKernels.h"

namespace platform::imaging {
namespace {

// Whether every AC coefficient of the block is zero.
bool OnlyDc(const int16_t* block)
{
    const __m256i* words = reinterpret_cast<const __m256i*>(block);
    __m256i any = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(words), _mm256_loadu_si256(words + 1)),
                                  _mm256_or_si256(_mm256_loadu_si256(words + 2), _mm256_loadu_si256(words + 3)));
    any = _mm256_and_si256(any, _mm256_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    return _mm256_testz_si256(any, any) && (block[16] | block[32] | block[48]) == 0;
}

// A block of the DC term alone is flat: the value the plain version's flat
// column and flat row give.
void StoreFlat(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride)
{
    const uint32_t dc = static_cast<uint32_t>(block[0] * int32_t{quant[0]});
    const int32_t column = static_cast<int32_t>(dc << kIdctPassBits);
    const int32_t value = (static_cast<int32_t>(static_cast<uint32_t>(column) + 16u) >> 5) + 128;
    const uint8_t sample = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    const __m128i samples = _mm_set1_epi8(static_cast<char>(sample));
    for (int row = 0; row < 8; ++row)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + row * stride), samples);
}

// One input of the transform: the first (low) or second (high) line of a
// vector whose 128-bit halves hold four lanes of two lines each.
struct Line {
    __m256i v;
    bool high;
    Line operator+(Line o) const { return {_mm256_add_epi16(v, o.v), high}; }
};

// Eight 32-bit outputs.
struct Lanes {
    __m256i v;
    Lanes operator+(Lanes o) const { return {_mm256_add_epi32(v, o.v)}; }
    Lanes operator-(Lanes o) const { return {_mm256_sub_epi32(v, o.v)}; }
};

// The word operations the paired transform takes. It pairs lines of the
// same place only (0 with 4, 2 with 6, 7 with 1, 5 with 3, and the sums
// 7 + 3 with 5 + 1), so one unpack pairs all eight lanes in order.
struct LineOps {
    using Input = Line;
    using Output = Lanes;
    static __m256i PairOf(Line a, Line b)
    {
        return a.high ? _mm256_unpackhi_epi16(a.v, b.v) : _mm256_unpacklo_epi16(a.v, b.v);
    }
    static Lanes MultiplyAdd(__m256i pairs, int16_t first, int16_t second)
    {
        const __m256i weights = _mm256_set1_epi32(static_cast<int32_t>(
            static_cast<uint32_t>(static_cast<uint16_t>(first)) | static_cast<uint32_t>(static_cast<uint16_t>(second))
                                                                      << 16));
        return {_mm256_madd_epi16(pairs, weights)};
    }
};

// Each word + 2^14 or-ed into accumulated: a word outside -2^14 ... 2^14 - 1
// sets its sign bit.
__m256i OutsidePairedRange(__m256i accumulated, __m256i words)
{
    return _mm256_or_si256(accumulated, _mm256_add_epi16(words, _mm256_set1_epi16(1 << 14)));
}

bool WithinPairedRange(__m256i accumulated)
{
    return _mm256_testz_si256(accumulated, _mm256_set1_epi16(static_cast<int16_t>(0x8000)));
}

// Two lines of eight words (a | b) reordered to (a 0-3, b 0-3 | a 4-7, b 4-7).
__m256i Interleaved(__m256i lines)
{
    return _mm256_permute4x64_epi64(lines, 0xD8);
}

// The dequantised rows in pairs (rows 2 i and 2 i + 1 in rows[i],
// interleaved), or false when a product leaves the paired range (or is not
// the product: a step of 2^15 or more makes the signed high word wrong,
// and counts as outside).
bool DequantiseRows(const int16_t* block, const uint16_t* quant, __m256i rows[4])
{
    __m256i inexact = _mm256_setzero_si256(), outside = _mm256_setzero_si256();
    for (int i = 0; i < 4; ++i) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 16 * i));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(quant + 16 * i));
        const __m256i low = _mm256_mullo_epi16(c, q);
        // The product fits a word when its high word is the low word's sign.
        inexact = _mm256_or_si256(inexact, _mm256_xor_si256(_mm256_mulhi_epi16(c, q), _mm256_srai_epi16(low, 15)));
        outside = OutsidePairedRange(_mm256_or_si256(outside, q), low);
        rows[i] = Interleaved(low);
    }
    return _mm256_testz_si256(inexact, inexact) && WithinPairedRange(outside);
}

// The transform of the lines of four interleaved pairs (0 1, 2 3, 4 5, 6 7).
void Transform(const __m256i pairs[4], Lanes out[8])
{
    const Line lines[8] = {{pairs[0], false}, {pairs[0], true}, {pairs[1], false}, {pairs[1], true},
                           {pairs[2], false}, {pairs[2], true}, {pairs[3], false}, {pairs[3], true}};
    PairedTransform8<LineOps>(lines, out);
}

__m256i Descale(Lanes value, int bits, int32_t bias)
{
    return _mm256_srai_epi32(_mm256_add_epi32(value.v, _mm256_set1_epi32(bias)), bits);
}

// Lines i and i + 4 (eight words each) in the halves of v[i], i = 0..3, to
// interleaved pairs of the transposed lines: out[j] holds transposed lines
// 2 j and 2 j + 1.
void Transpose(const __m256i v[4], __m256i out[4])
{
    const __m256i a = _mm256_unpacklo_epi16(v[0], v[1]), b = _mm256_unpackhi_epi16(v[0], v[1]);
    const __m256i c = _mm256_unpacklo_epi16(v[2], v[3]), d = _mm256_unpackhi_epi16(v[2], v[3]);
    out[0] = _mm256_unpacklo_epi32(a, c);
    out[1] = _mm256_unpackhi_epi32(a, c);
    out[2] = _mm256_unpacklo_epi32(b, d);
    out[3] = _mm256_unpackhi_epi32(b, d);
}

// columns[x]: the samples of column x in 32-bit lanes, rows in order;
// saturated to bytes, transposed and stored as rows.
void StoreColumns(const __m256i columns[8], uint8_t* out, ptrdiff_t stride)
{
    // Bytes of columns 0-3 (then 4-7), column by column, rows 0-3 in the
    // first half and rows 4-7 in the second.
    const __m256i left = _mm256_packus_epi16(_mm256_packs_epi32(columns[0], columns[1]),
                                             _mm256_packs_epi32(columns[2], columns[3]));
    const __m256i right = _mm256_packus_epi16(_mm256_packs_epi32(columns[4], columns[5]),
                                              _mm256_packs_epi32(columns[6], columns[7]));
    // Each half's 4 x 4 bytes transposed to rows.
    const __m256i byRow = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                           0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m256i l = _mm256_shuffle_epi8(left, byRow), r = _mm256_shuffle_epi8(right, byRow);
    // Rows 0, 1 | 4, 5 and rows 2, 3 | 6, 7, eight bytes each.
    const __m256i rows[2] = {_mm256_unpacklo_epi32(l, r), _mm256_unpackhi_epi32(l, r)};
    for (int k = 0; k < 2; ++k) {
        const __m128i upper = _mm256_castsi256_si128(rows[k]), lower = _mm256_extracti128_si256(rows[k], 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (2 * k) * stride), upper);
        _mm_storeh_pi(reinterpret_cast<__m64*>(out + (2 * k + 1) * stride), _mm_castsi128_ps(upper));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (2 * k + 4) * stride), lower);
        _mm_storeh_pi(reinterpret_cast<__m64*>(out + (2 * k + 5) * stride), _mm_castsi128_ps(lower));
    }
}

}  // namespace

// Flattened: the passes keep the block in registers instead of passing it
// through memory.
__attribute__((flatten)) void DctQuantInv8x8Avx2(const int16_t* block, const uint16_t* quant, uint8_t* out,
                                                 ptrdiff_t stride)
{
    if (OnlyDc(block)) {
        StoreFlat(block, quant, out, stride);
        return;
    }
    __m256i rows[4];
    if (!DequantiseRows(block, quant, rows)) {
        DctQuantInv8x8Scalar(block, quant, out, stride);
        return;
    }
    // Column pass: lanes are columns. Its outputs, descaled and packed into
    // words, must stay in the range too (packing saturates outside it,
    // which the check sees).
    Lanes result[8];
    Transform(rows, result);
    constexpr int kColumnBits = kIdctConstBits - kIdctPassBits;
    __m256i work[4];
    __m256i outside = _mm256_setzero_si256();
    for (int i = 0; i < 4; ++i) {
        work[i] = Interleaved(_mm256_packs_epi32(Descale(result[i], kColumnBits, 1 << (kColumnBits - 1)),
                                                 Descale(result[i + 4], kColumnBits, 1 << (kColumnBits - 1))));
        outside = OutsidePairedRange(outside, work[i]);
    }
    if (!WithinPairedRange(outside)) {
        DctQuantInv8x8Scalar(block, quant, out, stride);
        return;
    }
    // Row pass: lanes are rows; the level shift joins the rounding.
    __m256i lines[4];
    Transpose(work, lines);
    Transform(lines, result);
    constexpr int kRowBits = kIdctConstBits + kIdctPassBits + 3;
    __m256i columns[8];
    for (int i = 0; i < 8; ++i)
        columns[i] = Descale(result[i], kRowBits, (1 << (kRowBits - 1)) + (128 << kRowBits));
    StoreColumns(columns, out, stride);
}

}  // namespace platform::imaging
