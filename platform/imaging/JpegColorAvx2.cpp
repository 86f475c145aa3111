// The AVX2 version of the YCbCr to pixels row: 16 pixels per step, each
// channel computed in 32-bit lanes with the plain version's weights and
// rounding, saturated by packing, then interleaved into 48 bytes by byte
// shuffles. This file alone is built with -mavx2.
#include <immintrin.h>

#include <array>

#include "JpegColorKernels.h"

namespace platform::imaging {
namespace {

constexpr int kStep = 16;

// Byte shuffles that place channel c of 16 pixels into the 16 output bytes
// of block j (bytes 16 j to 16 j + 15 of the 48); -1 leaves a zero.
constexpr std::array<int8_t, 16> InterleaveMask(int block, int channel)
{
    std::array<int8_t, 16> mask{};
    for (int i = 0; i < 16; ++i) {
        const int n = 16 * block + i;
        mask[i] = static_cast<int8_t>(n % 3 == channel ? n / 3 : -1);
    }
    return mask;
}

constexpr std::array<std::array<std::array<int8_t, 16>, 3>, 3> kMasks = {{
    {InterleaveMask(0, 0), InterleaveMask(0, 1), InterleaveMask(0, 2)},
    {InterleaveMask(1, 0), InterleaveMask(1, 1), InterleaveMask(1, 2)},
    {InterleaveMask(2, 0), InterleaveMask(2, 1), InterleaveMask(2, 2)},
}};

__m256i Widen(const uint8_t* bytes)
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)));
}

// (term + half) >> 16 of eight lanes.
__m256i Round(__m256i term)
{
    return _mm256_srai_epi32(_mm256_add_epi32(term, _mm256_set1_epi32(kYccHalf)), kYccScaleBits);
}

// Sixteen 32-bit sums (two vectors) saturated to 16 bytes.
__m128i Saturate(__m256i low, __m256i high)
{
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08));
}

struct Channels {
    __m128i r, g, b;
};

Channels Convert(const uint8_t* y, const uint8_t* cb, const uint8_t* cr)
{
    __m256i r[2], g[2], b[2];
    const __m256i offset = _mm256_set1_epi32(128);
    for (int half = 0; half < 2; ++half) {
        const __m256i luma = Widen(y + 8 * half);
        const __m256i blue = _mm256_sub_epi32(Widen(cb + 8 * half), offset);
        const __m256i red = _mm256_sub_epi32(Widen(cr + 8 * half), offset);
        r[half] = _mm256_add_epi32(luma, Round(_mm256_mullo_epi32(red, _mm256_set1_epi32(kCrToR))));
        const __m256i green = _mm256_add_epi32(_mm256_mullo_epi32(blue, _mm256_set1_epi32(-kCbToG)),
                                               _mm256_mullo_epi32(red, _mm256_set1_epi32(-kCrToG)));
        g[half] = _mm256_add_epi32(luma, Round(green));
        b[half] = _mm256_add_epi32(luma, Round(_mm256_mullo_epi32(blue, _mm256_set1_epi32(kCbToB))));
    }
    return {Saturate(r[0], r[1]), Saturate(g[0], g[1]), Saturate(b[0], b[1])};
}

__m128i Mask(int block, int channel)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMasks[block][channel].data()));
}

}  // namespace

void YCbCrToPixelsRowAvx2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out, int width,
                          JpegPixelOrder order)
{
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        const Channels c = Convert(y + x, cb + x, cr + x);
        const __m128i first = order == JpegPixelOrder::Rgb ? c.r : c.b;
        const __m128i third = order == JpegPixelOrder::Rgb ? c.b : c.r;
        for (int block = 0; block < 3; ++block) {
            const __m128i pixels = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(first, Mask(block, 0)),
                                                             _mm_shuffle_epi8(c.g, Mask(block, 1))),
                                                _mm_shuffle_epi8(third, Mask(block, 2)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x + 16 * block), pixels);
        }
    }
    YCbCrToPixelsRowScalar(y + x, cb + x, cr + x, out + 3 * x, width - x, order);
}

}  // namespace platform::imaging
