// The SSE2 version of the BGRX to YUV 4:2:0 kernel: 8 pixels of each row per
// step, the same integer sums as the scalar version.
#include <emmintrin.h>

#include <cstring>

#include "BgrxToYuv420Kernels.h"

namespace platform::imaging {
namespace {

constexpr int kStep = 8;

// Weights of blue, green, red and the unused byte, for two pixels held as
// 16-bit words.
__m128i PixelWeights(int16_t blue, int16_t green, int16_t red)
{
    return _mm_setr_epi16(blue, green, red, 0, blue, green, red, 0);
}

// a0 + a1, a2 + a3, b0 + b1, b2 + b3.
__m128i PairSums(__m128i a, __m128i b)
{
    const __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// Eight pixels as words, two per vector.
struct Words {
    __m128i pairs[4];
};

Words Widen(const uint8_t* pixels)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16));
    return {{_mm_unpacklo_epi8(low, zero), _mm_unpackhi_epi8(low, zero), _mm_unpacklo_epi8(high, zero),
             _mm_unpackhi_epi8(high, zero)}};
}

// Luma of the eight pixels, stored as bytes.
void StoreLuma(const Words& pixels, uint8_t* y)
{
    const __m128i weights = PixelWeights(kYBlue, kYGreen, kYRed);
    const __m128i bias = _mm_set1_epi32(kLumaBias);
    __m128i luma[2];
    for (int half = 0; half < 2; ++half) {
        const __m128i sums = PairSums(_mm_madd_epi16(pixels.pairs[2 * half], weights),
                                      _mm_madd_epi16(pixels.pairs[2 * half + 1], weights));
        luma[half] = _mm_srai_epi32(_mm_add_epi32(sums, bias), kLumaShift);
    }
    const __m128i words = _mm_packs_epi32(luma[0], luma[1]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(y), _mm_packus_epi16(words, words));
}

// One chroma value of each of the four 2x2 blocks.
__m128i ChromaOf(const __m128i blocks[2], __m128i weights)
{
    const __m128i sums = PairSums(_mm_madd_epi16(blocks[0], weights), _mm_madd_epi16(blocks[1], weights));
    return _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(kChromaBias)), kChromaShift);
}

void StoreChroma(const Words& top, const Words& bottom, uint8_t* u, uint8_t* v)
{
    // Adding each pair's two pixels swapped gives the block sum in both.
    __m128i sums[4];
    for (int i = 0; i < 4; ++i) {
        const __m128i both = _mm_add_epi16(top.pairs[i], bottom.pairs[i]);
        sums[i] = _mm_add_epi16(both, _mm_shuffle_epi32(both, _MM_SHUFFLE(1, 0, 3, 2)));
    }
    const __m128i blocks[2] = {_mm_unpacklo_epi64(sums[0], sums[1]), _mm_unpacklo_epi64(sums[2], sums[3])};
    const __m128i words = _mm_packs_epi32(ChromaOf(blocks, PixelWeights(kUBlue, kUGreen, kURed)),
                                          ChromaOf(blocks, PixelWeights(kVBlue, kVGreen, kVRed)));
    const __m128i bytes = _mm_packus_epi16(words, words);
    const int32_t uBytes = _mm_cvtsi128_si32(bytes), vBytes = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 4));
    std::memcpy(u, &uBytes, 4);
    std::memcpy(v, &vBytes, 4);
}

}  // namespace

void BgrxRowPairSse2(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* yTop, uint8_t* yBottom,
                     uint8_t* u, uint8_t* v)
{
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        const Words topPixels = Widen(top + 4 * x);
        const Words bottomPixels = Widen(bottom + 4 * x);
        StoreLuma(topPixels, yTop + x);
        StoreLuma(bottomPixels, yBottom + x);
        StoreChroma(topPixels, bottomPixels, u + x / 2, v + x / 2);
    }
    if (x < width)
        BgrxRowPairScalar(top + 4 * x, bottom + 4 * x, width - x, yTop + x, yBottom + x, u + x / 2, v + x / 2);
}

}  // namespace platform::imaging
