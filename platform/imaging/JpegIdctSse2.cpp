// The SSE2 version of the inverse DCT. A block whose values stay within the
// paired transform's range (JpegIdctKernels.h), as every block of a
// conforming file does, runs in 16-bit words: a row of eight coefficients is
// one vector, the column pass pairs rows for word multiply-adds, the
// workspace is packed back into words and transposed, the row pass does the
// same, and the samples, one vector per column, are transposed as bytes.
// Any other block (only damaged files have them) takes the plain version.
#include "JpegIdctKernels.h"
#include "Sse2Lanes.h"

namespace platform::imaging {
namespace {

using sse2::Halves;
using sse2::Words;

bool OnlyDc(const int16_t* block)
{
    const __m128i* words = reinterpret_cast<const __m128i*>(block);
    __m128i any = _mm_and_si128(_mm_loadu_si128(words), _mm_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1));
    for (int row = 1; row < 8; ++row)
        any = _mm_or_si128(any, _mm_loadu_si128(words + row));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}

// The flat block of the DC term alone, as the plain version's flat column
// and flat row give it.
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
__m128i OutsidePairedRange(__m128i accumulated, __m128i words)
{
    return _mm_or_si128(accumulated, _mm_add_epi16(words, _mm_set1_epi16(1 << 14)));
}

bool WithinPairedRange(__m128i accumulated)
{
    return (_mm_movemask_epi8(accumulated) & 0xAAAA) == 0;
}

// The dequantised rows as words, or false when a product leaves the paired
// range (or is not the product: a step of 2^15 or more makes the signed
// high word wrong, and counts as outside).
bool DequantiseWords(const int16_t* block, const uint16_t* quant, Words rows[8])
{
    __m128i inexact = _mm_setzero_si128(), outside = _mm_setzero_si128();
    for (int row = 0; row < 8; ++row) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * row));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * row));
        const __m128i low = _mm_mullo_epi16(c, q);
        // The product fits a word when its high word is the low word's sign.
        inexact = _mm_or_si128(inexact, _mm_xor_si128(_mm_mulhi_epi16(c, q), _mm_srai_epi16(low, 15)));
        outside = OutsidePairedRange(_mm_or_si128(outside, q), low);
        rows[row].v = low;
    }
    // Both in one test: no inexact bit, no sign bit of outside.
    const __m128i failed = _mm_or_si128(inexact, _mm_and_si128(outside, _mm_set1_epi16(static_cast<int16_t>(0x8000))));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(failed, _mm_setzero_si128())) == 0xFFFF;
}

// out[i] = the transform of in, descaled by bits after adding bias, packed
// to words (saturating).
void PassToWords(const Words in[8], int bits, int32_t bias, Words out[8])
{
    Halves result[8];
    PairedTransform8<sse2::WordOps>(in, result);
    const __m128i add = _mm_set1_epi32(bias);
    for (int i = 0; i < 8; ++i)
        out[i].v = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(result[i].left, add), bits),
                                   _mm_srai_epi32(_mm_add_epi32(result[i].right, add), bits));
}

// columns[x]: the samples of column x, rows 0-7, as words; saturated to
// bytes, transposed and stored as rows.
void StoreColumns(const Words columns[8], uint8_t* out, ptrdiff_t stride)
{
    // Columns x and x + 1 interleaved: bytes (row 0: x, x + 1), (row 1: ...).
    __m128i pairs[4];
    for (int p = 0; p < 4; ++p) {
        const __m128i bytes = _mm_packus_epi16(columns[2 * p].v, columns[2 * p + 1].v);
        pairs[p] = _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 8));
    }
    // Rows 0-3 and 4-7 of columns 0-3, and of columns 4-7.
    const __m128i left0 = _mm_unpacklo_epi16(pairs[0], pairs[1]), left1 = _mm_unpackhi_epi16(pairs[0], pairs[1]);
    const __m128i right0 = _mm_unpacklo_epi16(pairs[2], pairs[3]), right1 = _mm_unpackhi_epi16(pairs[2], pairs[3]);
    const __m128i rows[4] = {_mm_unpacklo_epi32(left0, right0), _mm_unpackhi_epi32(left0, right0),
                             _mm_unpacklo_epi32(left1, right1), _mm_unpackhi_epi32(left1, right1)};
    for (int r = 0; r < 4; ++r) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * r * stride), rows[r]);
        _mm_storeh_pi(reinterpret_cast<__m64*>(out + (2 * r + 1) * stride), _mm_castsi128_ps(rows[r]));
    }
}

}  // namespace

// Flattened: the passes keep the block in registers instead of passing it
// through memory.
__attribute__((flatten)) void DctQuantInv8x8Sse2(const int16_t* block, const uint16_t* quant, uint8_t* out,
                                                 ptrdiff_t stride)
{
    if (OnlyDc(block)) {
        StoreFlat(block, quant, out, stride);
        return;
    }
    Words rows[8];
    if (!DequantiseWords(block, quant, rows)) {
        DctQuantInv8x8Scalar(block, quant, out, stride);
        return;
    }
    // Column pass: lanes are columns. Its outputs, descaled, must stay in
    // the range too (packing saturates outside it, which the check sees).
    Words work[8];
    PassToWords(rows, kIdctConstBits - kIdctPassBits, 1 << (kIdctConstBits - kIdctPassBits - 1), work);
    __m128i outside = _mm_setzero_si128();
    for (const Words& w : work)
        outside = OutsidePairedRange(outside, w.v);
    if (!WithinPairedRange(outside)) {
        DctQuantInv8x8Scalar(block, quant, out, stride);
        return;
    }
    // Row pass: lanes are rows; the level shift joins the rounding.
    sse2::TransposeWords(work);
    constexpr int kBits = kIdctConstBits + kIdctPassBits + 3;
    Words samples[8];
    PassToWords(work, kBits, (1 << (kBits - 1)) + (128 << kBits), samples);
    StoreColumns(samples, out, stride);
}

}  // namespace platform::imaging
