// The AVX2 version of the inverse DCT: a block is eight vectors of eight
// 32-bit lanes. The column pass transforms all eight columns at once, the
// block is transposed, the row pass transforms all rows at once, and a
// second transposition brings the samples back into rows.
//
// Each pass takes the paired transform (JpegIdctKernels.h) where the
// block's values allow it, the 32-bit multiplies of the shared transform
// otherwise, so that every block gives the plain version's samples. This
// file alone is built with -mavx2.
#include <immintrin.h>

#include "Avx2Lanes.h"
#include "JpegIdctKernels.h"

namespace platform::imaging {
namespace {

using avx2::Descale;
using avx2::Lanes;
using avx2::Transpose;

// Rows of 32-bit samples, level-shifted, saturated to bytes and stored;
// four rows per step: the packs interleave them by lane.
void StoreRows(const Lanes rows[8], uint8_t* out, ptrdiff_t stride)
{
    const __m256i shift = _mm256_set1_epi32(128);
    for (int first = 0; first < 8; first += 4) {
        __m256i words[2];
        for (int pair = 0; pair < 2; ++pair) {
            const __m256i a = _mm256_add_epi32(rows[first + 2 * pair].v, shift);
            const __m256i b = _mm256_add_epi32(rows[first + 2 * pair + 1].v, shift);
            // Lanes of (a 0-3, b 0-3 | a 4-7, b 4-7) reordered to (a | b).
            words[pair] = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
        }
        // Bytes: (row 0, row 2 | row 1, row 3) of these four.
        const __m256i bytes = _mm256_packus_epi16(words[0], words[1]);
        const __m128i low = _mm256_castsi256_si128(bytes);
        const __m128i high = _mm256_extracti128_si256(bytes, 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (first + 0) * stride), low);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (first + 1) * stride), high);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (first + 2) * stride), _mm_unpackhi_epi64(low, low));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (first + 3) * stride), _mm_unpackhi_epi64(high, high));
    }
}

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

constexpr int32_t kPairedLimit = 1 << 14;

// value + 2^14 of each lane, or-ed into accumulated: a lane outside
// -2^14 ... 2^14 - 1 sets a bit above the low 15.
__m256i OutsidePairedRange(__m256i accumulated, __m256i value)
{
    return _mm256_or_si256(accumulated, _mm256_add_epi32(value, _mm256_set1_epi32(kPairedLimit)));
}

bool WithinPairedRange(__m256i accumulated)
{
    return _mm256_testz_si256(accumulated, _mm256_set1_epi32(~0x7FFF));
}

// Lanes of (low word of a, low word of b): the pairs a multiply-add takes.
__m256i Pair(Lanes a, Lanes b)
{
    return _mm256_blend_epi16(a.v, _mm256_slli_epi32(b.v, 16), 0xAA);
}

__m256i Weights(int16_t first, int16_t second)
{
    return _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(first)) |
                                                  static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16));
}

// The word operations the paired transform takes.
struct PairedOps {
    using Value = Lanes;
    static __m256i PairOf(Lanes a, Lanes b) { return Pair(a, b); }
    static Lanes MultiplyAdd(__m256i pairs, int16_t first, int16_t second)
    {
        return {_mm256_madd_epi16(pairs, Weights(first, second))};
    }
};

// One pass: the paired transform when every input was in its range, else
// the shared one.
void TransformPass(const Lanes in[8], Lanes out[8], bool paired)
{
    if (paired)
        PairedTransform8<PairedOps>(in, out);
    else
        InverseTransform8(in, out);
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
    Lanes rows[8];
    __m256i outside = _mm256_setzero_si256();
    for (int row = 0; row < 8; ++row) {
        const __m256i coefficients =
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * row)));
        const __m256i steps = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * row)));
        rows[row].v = _mm256_mullo_epi32(coefficients, steps);
        outside = OutsidePairedRange(outside, rows[row].v);
    }
    Lanes columns[8];
    TransformPass(rows, columns, WithinPairedRange(outside));
    for (int i = 0; i < 8; ++i) {
        columns[i] = Descale(columns[i], kIdctConstBits - kIdctPassBits);
        outside = OutsidePairedRange(outside, columns[i].v);
    }
    Transpose(columns);
    TransformPass(columns, rows, WithinPairedRange(outside));
    for (int i = 0; i < 8; ++i)
        rows[i] = Descale(rows[i], kIdctConstBits + kIdctPassBits + 3);
    Transpose(rows);
    StoreRows(rows, out, stride);
}

}  // namespace platform::imaging
