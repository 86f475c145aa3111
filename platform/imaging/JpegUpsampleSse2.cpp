// The SSE2 versions of the up-sampling rows: the horizontal rows' middle
// columns eight input columns per step in 16-bit lanes, each lane ending as
// the output byte pair of its column; the vertical row 16 samples per step.
#include <emmintrin.h>

#include "JpegUpsampleKernels.h"

namespace platform::imaging {
namespace {

// Eight input columns per step in the horizontal rows; the vertical row steps by 16 on its own.
constexpr int kStep = 8;

// Eight samples from x as words.
__m128i Words(const uint8_t* in, int x)
{
    // Only eight bytes are read, so one step touches input columns x - 1 to x + 8 and no further.
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + x)), _mm_setzero_si128());
}

// 3 x near + far of 8 columns from x.
__m128i ColumnSums(const uint8_t* near, const uint8_t* far, int x)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i n = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(near + x)), zero);
    const __m128i f = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(far + x)), zero);
    // At most 4 x 255 = 1020 per lane.
    return _mm_add_epi16(_mm_add_epi16(n, _mm_add_epi16(n, n)), f);
}

}  // namespace

void SampleUpH2V1ColumnsSse2(const uint8_t* in, int from, int to, uint8_t* out)
{
    const __m128i one = _mm_set1_epi16(1);
    const __m128i two = _mm_set1_epi16(2);
    int x = from;
    // The condition x + 8 <= to keeps the last read at column to; the scalar loop finishes from x.
    for (; x + kStep <= to; x += kStep) {
        const __m128i here = Words(in, x);
        const __m128i here3 = _mm_add_epi16(here, _mm_add_epi16(here, here));
        const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(here3, Words(in, x - 1)), one), 2);
        const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(here3, Words(in, x + 1)), two), 2);
        // Results are at most 255, so odd in each word's high byte leaves even intact. The low
        // byte is stored first, so eight columns give out[2x], out[2x + 1] in 16 bytes.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_or_si128(even, _mm_slli_epi16(odd, 8)));
    }
    SampleUpH2V1Columns(in, x, to, out);
}

void SampleUpH1V2RowSse2(const uint8_t* near, const uint8_t* far, int width, bool farAbove, uint8_t* out)
{
    const __m128i bias = _mm_set1_epi16(farAbove ? 1 : 2);
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    // Sixteen samples per step, split into two halves of eight words. The 128-bit pack does not
    // cross halves, so the results come back in order.
    for (; x + 16 <= width; x += 16) {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(near + x));
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(far + x));
        __m128i halves[2];
        for (int half = 0; half < 2; ++half) {
            const __m128i nw = half ? _mm_unpackhi_epi8(n, zero) : _mm_unpacklo_epi8(n, zero);
            const __m128i fw = half ? _mm_unpackhi_epi8(f, zero) : _mm_unpacklo_epi8(f, zero);
            // At most 765 + 255 + 2 = 1022, so the shifted result fits a byte and the pack never
            // saturates.
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(nw, _mm_add_epi16(nw, nw)), _mm_add_epi16(fw, bias));
            halves[half] = _mm_srli_epi16(sum, 2);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(halves[0], halves[1]));
    }
    // The bias does not depend on x, so the scalar version takes the remainder at any offset.
    SampleUpH1V2RowScalar(near + x, far + x, width - x, farAbove, out + x);
}

void SampleUpH2V2ColumnsSse2(const uint8_t* near, const uint8_t* far, int from, int to, uint8_t* out)
{
    const __m128i eight = _mm_set1_epi16(8);
    const __m128i seven = _mm_set1_epi16(7);
    int x = from;
    for (; x + kStep <= to; x += kStep) {
        const __m128i previous = ColumnSums(near, far, x - 1);
        const __m128i here = ColumnSums(near, far, x);
        const __m128i next = ColumnSums(near, far, x + 1);
        // The largest sum, 3 x 1020 + 1020 + 8 = 4088, stays within a word.
        const __m128i here3 = _mm_add_epi16(here, _mm_add_epi16(here, here));
        const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(here3, previous), eight), 4);
        const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(here3, next), seven), 4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_or_si128(even, _mm_slli_epi16(odd, 8)));
    }
    SampleUpH2V2Columns(near, far, x, to, out);
}

}  // namespace platform::imaging
