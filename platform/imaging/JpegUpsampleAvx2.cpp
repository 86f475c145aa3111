// The AVX2 version of the 2 x 2 up-sampling columns: 16 input columns per
// step in 16-bit lanes, each lane ending as the output byte pair of its
// column. This file alone is built with -mavx2.
#include <immintrin.h>

#include "JpegUpsampleKernels.h"

namespace platform::imaging {
namespace {

constexpr int kStep = 16;

// 3 x near + far of 16 columns from x.
__m256i ColumnSums(const uint8_t* near, const uint8_t* far, int x)
{
    const __m256i n = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(near + x)));
    const __m256i f = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(far + x)));
    return _mm256_add_epi16(_mm256_add_epi16(n, _mm256_add_epi16(n, n)), f);
}

}  // namespace

void SampleUpH2V2ColumnsAvx2(const uint8_t* near, const uint8_t* far, int from, int to, uint8_t* out)
{
    const __m256i eight = _mm256_set1_epi16(8);
    const __m256i seven = _mm256_set1_epi16(7);
    int x = from;
    for (; x + kStep <= to; x += kStep) {
        const __m256i previous = ColumnSums(near, far, x - 1);
        const __m256i here = ColumnSums(near, far, x);
        const __m256i next = ColumnSums(near, far, x + 1);
        const __m256i here3 = _mm256_add_epi16(here, _mm256_add_epi16(here, here));
        const __m256i even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(here3, previous), eight), 4);
        const __m256i odd = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(here3, next), seven), 4);
        const __m256i pairs = _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * x), pairs);
    }
    SampleUpH2V2Columns(near, far, x, to, out);
}

}  // namespace platform::imaging
