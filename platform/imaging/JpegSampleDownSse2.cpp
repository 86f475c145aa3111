// The SSE2 versions of the down-sampling rows: 16 output samples per step,
// each the sum of its input pair in a 16-bit lane, the alternating rounding
// added lane by lane.
#include <emmintrin.h>

#include "JpegSampleDownKernels.h"

namespace platform::imaging {
namespace {

constexpr int kStep = 16;

// The sums of the eight byte pairs of 16 input samples at in.
__m128i PairSums(const uint8_t* in)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    return _mm_add_epi16(_mm_and_si128(bytes, _mm_set1_epi16(0xFF)), _mm_srli_epi16(bytes, 8));
}

}  // namespace

void SampleDownH2V1RowSse2(const uint8_t* in, int width, uint8_t* out)
{
    const __m128i bias = _mm_set1_epi32(1 << 16);  // 0 for even outputs, 1 for odd
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        const __m128i low = _mm_srli_epi16(_mm_add_epi16(PairSums(in + 2 * x), bias), 1);
        const __m128i high = _mm_srli_epi16(_mm_add_epi16(PairSums(in + 2 * x + 16), bias), 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
    SampleDownH2V1RowScalar(in + 2 * x, width - x, out + x);
}

void SampleDownH2V2RowSse2(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* out)
{
    const __m128i bias = _mm_set1_epi32(0x00020001);  // 1 for even outputs, 2 for odd
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        __m128i halves[2];
        for (int half = 0; half < 2; ++half) {
            const int at = 2 * x + 16 * half;
            const __m128i sums = _mm_add_epi16(PairSums(upper + at), PairSums(lower + at));
            halves[half] = _mm_srli_epi16(_mm_add_epi16(sums, bias), 2);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(halves[0], halves[1]));
    }
    SampleDownH2V2RowScalar(upper + 2 * x, lower + 2 * x, width - x, out + x);
}

}  // namespace platform::imaging
