// The AVX2 versions of the up-sampling rows: the horizontal rows' middle
// columns 16 input columns per step in 16-bit lanes, each lane ending as the
// output byte pair of its column; the vertical row 16 samples per step.
// This file alone is built with -mavx2.
#include <immintrin.h>

#include "JpegUpsampleKernels.h"

namespace platform::imaging {
namespace {

// Sixteen input columns per step, for every row in this file.
constexpr int kStep = 16;

// Sixteen samples from x as words.
__m256i Words(const uint8_t* in, int x)
{
    // Widening 16 bytes to 256 bits keeps their order across both halves, so the stores below need
    // no permutation.
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)));
}

// 3 x near + far of 16 columns from x.
__m256i ColumnSums(const uint8_t* near, const uint8_t* far, int x)
{
    const __m256i n = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(near + x)));
    const __m256i f = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(far + x)));
    // n + 2n is 3 x near, so each lane is at most 1020.
    return _mm256_add_epi16(_mm256_add_epi16(n, _mm256_add_epi16(n, n)), f);
}

}  // namespace

void SampleUpH2V1ColumnsAvx2(const uint8_t* in, int from, int to, uint8_t* out)
{
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i two = _mm256_set1_epi16(2);
    int x = from;
    // The condition x + 16 <= to keeps the loads at x - 1 and x + 1 within input columns from - 1
    // to to; the scalar loop finishes from x.
    for (; x + kStep <= to; x += kStep) {
        const __m256i here = Words(in, x);
        const __m256i here3 = _mm256_add_epi16(here, _mm256_add_epi16(here, here));
        const __m256i even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(here3, Words(in, x - 1)), one), 2);
        const __m256i odd = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(here3, Words(in, x + 1)), two), 2);
        // Each result is at most 255, so odd shifted into the high byte leaves even intact. The
        // low byte is stored first, so each word lands as out[2x], out[2x + 1].
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * x),
                            _mm256_or_si256(even, _mm256_slli_epi16(odd, 8)));
    }
    SampleUpH2V1Columns(in, x, to, out);
}

void SampleUpH1V2RowAvx2(const uint8_t* near, const uint8_t* far, int width, bool farAbove, uint8_t* out)
{
    const __m256i bias = _mm256_set1_epi16(farAbove ? 1 : 2);
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        const __m256i n = Words(near, x);
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(n, _mm256_add_epi16(n, n)),
                                             _mm256_add_epi16(Words(far, x), bias));
        // Each sum is at most 1022, so the shifted value is at most 255 and the pack never
        // saturates. Packing works within each 128-bit half, which leaves the results in quadwords
        // 0 and 2.
        const __m256i bytes = _mm256_packus_epi16(_mm256_srli_epi16(sum, 2), _mm256_setzero_si256());
        // The control 0x08 moves quadword 2 next to quadword 0, so the low 128 bits hold the 16
        // samples in order.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08)));
    }
    // The bias does not depend on x, so the scalar version can continue from any x.
    SampleUpH1V2RowScalar(near + x, far + x, width - x, farAbove, out + x);
}

void SampleUpH2V2ColumnsAvx2(const uint8_t* near, const uint8_t* far, int from, int to, uint8_t* out)
{
    const __m256i eight = _mm256_set1_epi16(8);
    const __m256i seven = _mm256_set1_epi16(7);
    int x = from;
    for (; x + kStep <= to; x += kStep) {
        const __m256i previous = ColumnSums(near, far, x - 1);
        const __m256i here = ColumnSums(near, far, x);
        const __m256i next = ColumnSums(near, far, x + 1);
        // The largest value, 3 x 1020 + 1020 + 8 = 4088, fits a 16-bit lane, and the logical shift
        // treats it as unsigned.
        const __m256i here3 = _mm256_add_epi16(here, _mm256_add_epi16(here, here));
        const __m256i even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(here3, previous), eight), 4);
        const __m256i odd = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(here3, next), seven), 4);
        const __m256i pairs = _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * x), pairs);
    }
    SampleUpH2V2Columns(near, far, x, to, out);
}

}  // namespace platform::imaging
