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

#include "Avx2Lanes.h"
#include "JpegIdctKernels.h"

namespace platform::imaging {
namespace {

using avx2::Lanes;

// Whether every AC coefficient of the block is zero.
bool OnlyDc(const int16_t* block)
{
    const __m256i* words = reinterpret_cast<const __m256i*>(block);
    const __m256i firstAc = _mm256_and_si256(
        _mm256_loadu_si256(words), _mm256_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    const __m256i any = _mm256_or_si256(_mm256_or_si256(firstAc, _mm256_loadu_si256(words + 1)),
                                        _mm256_or_si256(_mm256_loadu_si256(words + 2), _mm256_loadu_si256(words + 3)));
    return _mm256_testz_si256(any, any);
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
    // Both in one test: no inexact bit, no sign bit of outside.
    const __m256i failed =
        _mm256_or_si256(inexact, _mm256_and_si256(outside, _mm256_set1_epi16(static_cast<int16_t>(0x8000))));
    return _mm256_testz_si256(failed, failed);
}

// The paired transform of a block held as four vectors of two lines.
void Transform(const __m256i lines[4], Lanes out[8])
{
    avx2::Quad d[8];
    avx2::QuadsOf(lines, d);
    PairedTransform8<avx2::QuadOps>(d, out);
}

__m256i Descale(Lanes value, int bits, int32_t bias)
{
    return _mm256_srai_epi32(_mm256_add_epi32(value.v, _mm256_set1_epi32(bias)), bits);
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
    avx2::TransposeHalves(work, lines);
    Transform(lines, result);
    constexpr int kRowBits = kIdctConstBits + kIdctPassBits + 3;
    __m256i columns[8];
    for (int i = 0; i < 8; ++i)
        columns[i] = Descale(result[i], kRowBits, (1 << (kRowBits - 1)) + (128 << kRowBits));
    StoreColumns(columns, out, stride);
}

}  // namespace platform::imaging
