// The SSE2 version of the forward DCT: the block's rows are two vectors of
// four 32-bit lanes each; a transposition lets the row pass transform four
// rows at once, a second one the column pass four columns. The quantisation
// divides in single precision, exact at these magnitudes as in the AVX2
// version.
#include "JpegFdctKernels.h"
#include "Sse2Lanes.h"

namespace platform::imaging {
namespace {

using sse2::Block;
using sse2::Lanes;

void LoadRows(const uint8_t* in, ptrdiff_t stride, Block& b)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i center = _mm_set1_epi16(128);
    for (int y = 0; y < 8; ++y) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + y * stride));
        const __m128i words = _mm_sub_epi16(_mm_unpacklo_epi8(bytes, zero), center);
        // Interleaving with the sign words widens to 32 bits.
        const __m128i signs = _mm_srai_epi16(words, 15);
        b.left[y].v = _mm_unpacklo_epi16(words, signs);
        b.right[y].v = _mm_unpackhi_epi16(words, signs);
    }
}

// After the pass, frequencies 0 and 4 come at the input's scale and are
// shifted up; the others are descaled from the constants' scale.
void TransformRows(Block& b)
{
    Lanes t[8];
    for (Lanes* half : {b.left, b.right}) {
        ForwardTransform8(half, t);
        for (int u = 0; u < 8; ++u)
            half[u] = u % 4 == 0 ? Lanes{_mm_slli_epi32(t[u].v, kFdctPassBits)}
                                 : sse2::Descale(t[u], kFdctConstBits - kFdctPassBits);
    }
}

void TransformColumns(Block& b)
{
    Lanes t[8];
    for (Lanes* half : {b.left, b.right}) {
        ForwardTransform8(half, t);
        for (int v = 0; v < 8; ++v)
            half[v] = sse2::Descale(t[v], v % 4 == 0 ? kFdctPassBits : kFdctConstBits + kFdctPassBits);
    }
}

// round(value / divisor) away from zero at halves.
__m128i Quantise(__m128i value, __m128i divisor)
{
    const __m128i sign = _mm_srai_epi32(value, 31);
    const __m128i magnitude =
        _mm_add_epi32(_mm_sub_epi32(_mm_xor_si128(value, sign), sign), _mm_srli_epi32(divisor, 1));
    const __m128i quotient = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(magnitude), _mm_cvtepi32_ps(divisor)));
    return _mm_sub_epi32(_mm_xor_si128(quotient, sign), sign);
}

}  // namespace

void DctQuantFwd8x8Sse2(const uint8_t* in, ptrdiff_t stride, const uint16_t* quant, int16_t* out)
{
    Block b;
    LoadRows(in, stride, b);
    sse2::Transpose(b);
    TransformRows(b);
    sse2::Transpose(b);
    TransformColumns(b);
    const __m128i zero = _mm_setzero_si128();
    for (int v = 0; v < 8; ++v) {
        const __m128i steps = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * v));
        const __m128i left = _mm_slli_epi32(_mm_unpacklo_epi16(steps, zero), 3);
        const __m128i right = _mm_slli_epi32(_mm_unpackhi_epi16(steps, zero), 3);
        const __m128i packed = _mm_packs_epi32(Quantise(b.left[v].v, left), Quantise(b.right[v].v, right));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * v), packed);
    }
}

}  // namespace platform::imaging
