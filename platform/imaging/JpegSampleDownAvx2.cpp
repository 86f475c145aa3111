// The AVX2 versions of the down-sampling rows: 32 output samples per step,
// each the sum of its input pair in a 16-bit lane, the alternating rounding
// added lane by lane. This file alone is built with -mavx2.
#include <immintrin.h>

#include "JpegSampleDownKernels.h"

namespace platform::imaging {
namespace {

constexpr int kStep = 32;

// The sums of the 16 byte pairs of 32 input samples at in.
__m256i PairSums(const uint8_t* in)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    return _mm256_add_epi16(_mm256_and_si256(bytes, _mm256_set1_epi16(0xFF)), _mm256_srli_epi16(bytes, 8));
}

// Packing works within each 128-bit half; the permutation puts the 32
// bytes back in order.
void Store(__m256i low, __m256i high, uint8_t* out)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8));
}

}  // namespace

void SampleDownH2V1RowAvx2(const uint8_t* in, int width, uint8_t* out)
{
    const __m256i bias = _mm256_set1_epi32(1 << 16);  // 0 for even outputs, 1 for odd
    int x = 0;
    for (; x + kStep <= width; x += kStep)
        Store(_mm256_srli_epi16(_mm256_add_epi16(PairSums(in + 2 * x), bias), 1),
              _mm256_srli_epi16(_mm256_add_epi16(PairSums(in + 2 * x + 32), bias), 1), out + x);
    SampleDownH2V1RowScalar(in + 2 * x, width - x, out + x);
}

void SampleDownH2V2RowAvx2(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* out)
{
    const __m256i bias = _mm256_set1_epi32(0x00020001);  // 1 for even outputs, 2 for odd
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        __m256i halves[2];
        for (int half = 0; half < 2; ++half) {
            const int at = 2 * x + 32 * half;
            const __m256i sums = _mm256_add_epi16(PairSums(upper + at), PairSums(lower + at));
            halves[half] = _mm256_srli_epi16(_mm256_add_epi16(sums, bias), 2);
        }
        Store(halves[0], halves[1], out + x);
    }
    SampleDownH2V2RowScalar(upper + 2 * x, lower + 2 * x, width - x, out + x);
}

}  // namespace platform::imaging
