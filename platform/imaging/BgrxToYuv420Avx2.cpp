// The AVX2 version of the BGRX to YUV 4:2:0 kernel: 16 pixels of each row per
// step, the same integer sums as the scalar version. This file alone is built
// with -mavx2, so it includes nothing that defines inline functions other
// files could share (only the intrinsics and the kernels' own header).
#include <immintrin.h>

#include "BgrxToYuv420Kernels.h"

namespace platform::imaging {
namespace {

constexpr int kStep = 16;

struct Weights {
    __m256i luma;
    __m256i u;
    __m256i v;
    __m256i lumaBias;
    __m256i chromaBias;
};

// Weights of blue, green, red and the unused byte, for four pixels held as
// 16-bit words.
__m256i PixelWeights(int16_t blue, int16_t green, int16_t red)
{
    return _mm256_setr_epi16(blue, green, red, 0, blue, green, red, 0, blue, green, red, 0, blue, green, red, 0);
}

// Pixels 0-7 as words: low holds pixels 0, 1 | 4, 5 and high 2, 3 | 6, 7
// (each half of a 256-bit register is a 128-bit lane of its own).
struct Words {
    __m256i low;
    __m256i high;
};

Words Widen(__m256i pixels)
{
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(pixels, zero), _mm256_unpackhi_epi8(pixels, zero)};
}

// Luma of pixels 0-7, as 32-bit values in order.
__m256i Luma(const Words& pixels, const Weights& w)
{
    const __m256i sums =
        _mm256_hadd_epi32(_mm256_madd_epi16(pixels.low, w.luma), _mm256_madd_epi16(pixels.high, w.luma));
    return _mm256_srai_epi32(_mm256_add_epi32(sums, w.lumaBias), kLumaShift);
}

// Chroma of the four 2x2 blocks of pixels 0-7 of both rows, as 32-bit values
// u0 u1 u2 u3 v0 v1 v2 v3.
__m256i Chroma(const Words& top, const Words& bottom, const Weights& w)
{
    const __m256i low = _mm256_add_epi16(top.low, bottom.low);
    const __m256i high = _mm256_add_epi16(top.high, bottom.high);
    // Adding each lane's two pixels swapped gives the block sum in both.
    const __m256i lowBlocks = _mm256_add_epi16(low, _mm256_shuffle_epi32(low, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m256i highBlocks = _mm256_add_epi16(high, _mm256_shuffle_epi32(high, _MM_SHUFFLE(1, 0, 3, 2)));
    // Blocks 0, 1 | 2, 3.
    const __m256i blocks = _mm256_unpacklo_epi64(lowBlocks, highBlocks);
    // u0 u1 v0 v1 | u2 u3 v2 v3.
    const __m256i sums = _mm256_hadd_epi32(_mm256_madd_epi16(blocks, w.u), _mm256_madd_epi16(blocks, w.v));
    const __m256i chroma = _mm256_srai_epi32(_mm256_add_epi32(sums, w.chromaBias), kChromaShift);
    return _mm256_permutevar8x32_epi32(chroma, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
}

void StoreLuma(__m256i top0, __m256i top1, __m256i bottom0, __m256i bottom1, uint8_t* yTop, uint8_t* yBottom)
{
    // Words: top 0-3 8-11 | 4-7 12-15, and so for the bottom row.
    const __m256i top = _mm256_packs_epi32(top0, top1);
    const __m256i bottom = _mm256_packs_epi32(bottom0, bottom1);
    // Groups of four bytes: t0 t8 b0 b8 | t4 t12 b4 b12, put in order.
    const __m256i bytes = _mm256_packus_epi16(top, bottom);
    const __m256i rows = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yTop), _mm256_castsi256_si128(rows));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yBottom), _mm256_extracti128_si256(rows, 1));
}

void StoreChroma(__m256i blocks0, __m256i blocks1, uint8_t* u, uint8_t* v)
{
    // Words u0-7 | v0-7, then bytes.
    const __m256i words = _mm256_packs_epi32(blocks0, blocks1);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(u), _mm256_castsi256_si128(bytes));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(v), _mm256_extracti128_si256(bytes, 1));
}

__m256i Load(const uint8_t* pixels)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
}

}  // namespace

void BgrxRowPairAvx2(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* yTop, uint8_t* yBottom,
                     uint8_t* u, uint8_t* v)
{
    const Weights w{PixelWeights(kYBlue, kYGreen, kYRed), PixelWeights(kUBlue, kUGreen, kURed),
                    PixelWeights(kVBlue, kVGreen, kVRed), _mm256_set1_epi32(kLumaBias),
                    _mm256_set1_epi32(kChromaBias)};
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        const Words top0 = Widen(Load(top + 4 * x));
        const Words top1 = Widen(Load(top + 4 * x + 32));
        const Words bottom0 = Widen(Load(bottom + 4 * x));
        const Words bottom1 = Widen(Load(bottom + 4 * x + 32));
        StoreLuma(Luma(top0, w), Luma(top1, w), Luma(bottom0, w), Luma(bottom1, w), yTop + x, yBottom + x);
        StoreChroma(Chroma(top0, bottom0, w), Chroma(top1, bottom1, w), u + x / 2, v + x / 2);
    }
    if (x < width)
        BgrxRowPairScalar(top + 4 * x, bottom + 4 * x, width - x, yTop + x, yBottom + x, u + x / 2, v + x / 2);
}

}  // namespace platform::imaging
