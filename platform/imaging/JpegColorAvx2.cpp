// The AVX2 versions of the colour rows, 16 pixels per step, with the plain
// version's weights and rounding, in 16-bit lanes and word multiply-adds
// (the weights of 2^15 and more split so that every factor fits 16 bits).
// Both saturate by packing; pixels
// of 48 bytes are interleaved from, or split into, channels by byte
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

// The inverse: the bytes of channel c of the 16 pixels that lie in block j
// of the 48 bytes, at their pixel's position; -1 leaves a zero.
constexpr std::array<int8_t, 16> SplitMask(int block, int channel)
{
    std::array<int8_t, 16> mask{};
    for (int p = 0; p < 16; ++p) {
        const int n = 3 * p + channel - 16 * block;
        mask[p] = static_cast<int8_t>(n >= 0 && n < 16 ? n : -1);
    }
    return mask;
}

constexpr std::array<std::array<std::array<int8_t, 16>, 3>, 3> kSplitMasks = {{
    {SplitMask(0, 0), SplitMask(0, 1), SplitMask(0, 2)},
    {SplitMask(1, 0), SplitMask(1, 1), SplitMask(1, 2)},
    {SplitMask(2, 0), SplitMask(2, 1), SplitMask(2, 2)},
}};

__m128i Split(const __m128i blocks[3], int channel)
{
    __m128i bytes = _mm_setzero_si128();
    for (int block = 0; block < 3; ++block)
        bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(blocks[block], _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                                                         kSplitMasks[block][channel].data()))));
    return bytes;
}

struct Channels {
    __m128i r, g, b;
};

// The word multiply-add's weights for pairs (a, b) of a lane.
__m256i Pair(int a, int b)
{
    return _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(a)) |
                                                  static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16));
}

// Sixteen words saturated to 16 bytes in order.
__m128i SaturateWords(__m256i words)
{
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08));
}

// (w c + 2^15) >> 16 of 16 centred chroma words, w = 2^16 multiple + rest:
// multiple c plus the rounded high word of rest c, which is the truncated
// high word of 2 rest c, plus 1, halved.
__m256i RoundedTerm(__m256i c, int multiple, int rest)
{
    const __m256i high = _mm256_mulhi_epi16(_mm256_add_epi16(c, c), _mm256_set1_epi16(static_cast<int16_t>(rest)));
    const __m256i rounded = _mm256_srai_epi16(_mm256_add_epi16(high, _mm256_set1_epi16(1)), 1);
    return _mm256_add_epi16(rounded, _mm256_mullo_epi16(c, _mm256_set1_epi16(static_cast<int16_t>(multiple))));
}

// The green term: -22554 cb - 46802 cr = -2^16 cr + (-22554 cb + 18734 cr).
__m256i GreenTerm(__m256i cb, __m256i cr)
{
    const __m256i weights = Pair(-kCbToG, (1 << kYccScaleBits) - kCrToG);
    const __m256i half = _mm256_set1_epi32(kYccHalf);
    const __m256i low = _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(cb, cr), weights), half), kYccScaleBits);
    const __m256i high = _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(cb, cr), weights), half), kYccScaleBits);
    return _mm256_sub_epi16(_mm256_packs_epi32(low, high), cr);
}

// Three channels of 32 pixels (bytes of pixels 0-15 | 16-31) interleaved
// into 96 bytes: each half gives the 48 bytes of its 16 pixels.
void StoreWidePixels(__m256i first, __m256i second, __m256i third, uint8_t* out)
{
    const auto mask = [](int block, int channel) {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kMasks[block][channel].data())));
    };
    for (int block = 0; block < 3; ++block) {
        const __m256i pixels = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(first, mask(block, 0)),
                                                                _mm256_shuffle_epi8(second, mask(block, 1))),
                                               _mm256_shuffle_epi8(third, mask(block, 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * block), _mm256_castsi256_si128(pixels));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48 + 16 * block), _mm256_extracti128_si256(pixels, 1));
    }
}

// 16 pixels in 16-bit lanes; the weights above 2^16 split as
// 1.402 = 1 + 26345 / 2^16 and 1.772 = 2 - 14942 / 2^16.
Channels Convert(const uint8_t* y, const uint8_t* cb, const uint8_t* cr)
{
    const __m256i offset = _mm256_set1_epi16(128);
    const __m256i luma = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
    const __m256i blue =
        _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb))), offset);
    const __m256i red =
        _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr))), offset);
    return {SaturateWords(_mm256_add_epi16(luma, RoundedTerm(red, 1, kCrToR - (1 << kYccScaleBits)))),
            SaturateWords(_mm256_add_epi16(luma, GreenTerm(blue, red))),
            SaturateWords(_mm256_add_epi16(luma, RoundedTerm(blue, 2, kCbToB - (2 << kYccScaleBits))))};
}

// One of luma, Cb and Cr of 16 pixels in 16-bit lanes: the pair (a, b)
// weighed by (wa, wb), and big weighed by 2^15 + rest (as the pair (big,
// big) by (2^14 + rest, 2^14)), each in one multiply-add, plus the
// constant, shifted down by 16.
__m256i WeighedSum(__m256i a, __m256i b, int wa, int wb, __m256i big, int rest, int constant)
{
    const __m256i pairWeights = Pair(wa, wb);
    const __m256i bigWeights = Pair((1 << 14) + rest, 1 << 14);
    const __m256i add = _mm256_set1_epi32(constant);
    __m256i halves[2];
    for (int half = 0; half < 2; ++half) {
        const __m256i pairs = half ? _mm256_unpackhi_epi16(a, b) : _mm256_unpacklo_epi16(a, b);
        const __m256i bigs = half ? _mm256_unpackhi_epi16(big, big) : _mm256_unpacklo_epi16(big, big);
        const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, pairWeights), add),
                                             _mm256_madd_epi16(bigs, bigWeights));
        halves[half] = _mm256_srai_epi32(sum, kYccScaleBits);
    }
    return _mm256_packs_epi32(halves[0], halves[1]);
}

__m256i WidenBytes(__m128i bytes)
{
    return _mm256_cvtepu8_epi16(bytes);
}

__m128i Mask(int block, int channel)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMasks[block][channel].data()));
}

// Three channels of 16 pixels interleaved into 48 bytes.
void StorePixels(__m128i first, __m128i second, __m128i third, uint8_t* out)
{
    for (int block = 0; block < 3; ++block) {
        const __m128i pixels = _mm_or_si128(
            _mm_or_si128(_mm_shuffle_epi8(first, Mask(block, 0)), _mm_shuffle_epi8(second, Mask(block, 1))),
            _mm_shuffle_epi8(third, Mask(block, 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * block), pixels);
    }
}

// Four channels of 16 pixels interleaved into 64 bytes.
void StoreFourChannels(__m128i c0, __m128i c1, __m128i c2, __m128i c3, uint8_t* out)
{
    const __m128i low01 = _mm_unpacklo_epi8(c0, c1), high01 = _mm_unpackhi_epi8(c0, c1);
    const __m128i low23 = _mm_unpacklo_epi8(c2, c3), high23 = _mm_unpackhi_epi8(c2, c3);
    __m128i* blocks = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(blocks, _mm_unpacklo_epi16(low01, low23));
    _mm_storeu_si128(blocks + 1, _mm_unpackhi_epi16(low01, low23));
    _mm_storeu_si128(blocks + 2, _mm_unpacklo_epi16(high01, high23));
    _mm_storeu_si128(blocks + 3, _mm_unpackhi_epi16(high01, high23));
}

// Byte c of each of 16 four-byte pixels (two vectors of eight) as words in
// pixel order: packing works within each 128-bit half, the permutation puts
// the halves in order.
__m256i ChannelWords(__m256i low, __m256i high, int c)
{
    const __m256i mask = _mm256_set1_epi32(0xFF);
    const __m256i words = _mm256_packus_epi32(_mm256_and_si256(_mm256_srli_epi32(low, 8 * c), mask),
                                              _mm256_and_si256(_mm256_srli_epi32(high, 8 * c), mask));
    return _mm256_permute4x64_epi64(words, 0xD8);
}

// Pixels of three bytes, 32 per step: the 96 bytes as three vectors whose
// halves hold the first and the last 16 pixels, one channel split out of
// them (bytes of pixels 0-15 | 16-31).
struct WidePixels {
    __m256i blocks[3];
    explicit WidePixels(const uint8_t* in)
    {
        for (int block = 0; block < 3; ++block)
            blocks[block] = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * block))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 48 + 16 * block)), 1);
    }
    __m256i Channel(int channel) const
    {
        __m256i bytes = _mm256_setzero_si256();
        for (int block = 0; block < 3; ++block)
            bytes = _mm256_or_si256(bytes, _mm256_shuffle_epi8(blocks[block], _mm256_broadcastsi128_si256(
                                                                                  Mask128(kSplitMasks[block][channel]))));
        return bytes;
    }
    static __m128i Mask128(const std::array<int8_t, 16>& mask)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data()));
    }
};

// The word pairs (a, b) of 32 pixels' bytes, four vectors of eight pixels:
// 0-3 | 16-19, 4-7 | 20-23, 8-11 | 24-27, 12-15 | 28-31.
struct WordPairs {
    __m256i v[4];
    WordPairs(__m256i a, __m256i b)
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i low = _mm256_unpacklo_epi8(a, b), high = _mm256_unpackhi_epi8(a, b);
        v[0] = _mm256_unpacklo_epi8(low, zero);
        v[1] = _mm256_unpackhi_epi8(low, zero);
        v[2] = _mm256_unpacklo_epi8(high, zero);
        v[3] = _mm256_unpackhi_epi8(high, zero);
    }
};

// (first weighed by (wa, wb) + second weighed by (wc, wd) + constant) >> 16
// of 32 pixels, as bytes in pixel order (the packs undo the pairs' order).
__m256i WeighedPairs(const WordPairs& first, int wa, int wb, const WordPairs& second, int wc, int wd,
                     int constant)
{
    const __m256i firstWeights = Pair(wa, wb), secondWeights = Pair(wc, wd);
    const __m256i add = _mm256_set1_epi32(constant);
    __m256i sums[4];
    for (int k = 0; k < 4; ++k)
        sums[k] = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(first.v[k], firstWeights), add),
                                                     _mm256_madd_epi16(second.v[k], secondWeights)),
                                    kYccScaleBits);
    return _mm256_packus_epi16(_mm256_packs_epi32(sums[0], sums[1]), _mm256_packs_epi32(sums[2], sums[3]));
}

}  // namespace

// 32 pixels per step: the bytes unpacked into words within each 128-bit
// half, and packed back the same way, stay in order.
void YCbCrToPixelsRowAvx2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out, int width,
                          JpegPixelOrder order)
{
    constexpr int kWideStep = 32;
    const auto load = [](const uint8_t* bytes) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)); };
    const __m256i zero = _mm256_setzero_si256(), offset = _mm256_set1_epi16(128);
    int x = 0;
    for (; x + kWideStep <= width; x += kWideStep) {
        const __m256i luma = load(y + x), blue = load(cb + x), red = load(cr + x);
        __m256i r[2], g[2], b[2];
        for (int half = 0; half < 2; ++half) {
            const auto words = [half, zero](__m256i bytes) {
                return half ? _mm256_unpackhi_epi8(bytes, zero) : _mm256_unpacklo_epi8(bytes, zero);
            };
            const __m256i l = words(luma);
            const __m256i cbWords = _mm256_sub_epi16(words(blue), offset), crWords = _mm256_sub_epi16(words(red), offset);
            r[half] = _mm256_add_epi16(l, RoundedTerm(crWords, 1, kCrToR - (1 << kYccScaleBits)));
            g[half] = _mm256_add_epi16(l, GreenTerm(cbWords, crWords));
            b[half] = _mm256_add_epi16(l, RoundedTerm(cbWords, 2, kCbToB - (2 << kYccScaleBits)));
        }
        const __m256i reds = _mm256_packus_epi16(r[0], r[1]), greens = _mm256_packus_epi16(g[0], g[1]),
                      blues = _mm256_packus_epi16(b[0], b[1]);
        if (order == JpegPixelOrder::Rgb)
            StoreWidePixels(reds, greens, blues, out + 3 * x);
        else
            StoreWidePixels(blues, greens, reds, out + 3 * x);
    }
    for (; x + kStep <= width; x += kStep) {
        const Channels c = Convert(y + x, cb + x, cr + x);
        if (order == JpegPixelOrder::Rgb)
            StorePixels(c.r, c.g, c.b, out + 3 * x);
        else
            StorePixels(c.b, c.g, c.r, out + 3 * x);
    }
    YCbCrToPixelsRowScalar(y + x, cb + x, cr + x, out + 3 * x, width - x, order);
}

void YcckToCmykRowAvx2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k, uint8_t* out,
                       int width)
{
    const __m128i ones = _mm_set1_epi8(-1);
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        const Channels c = Convert(y + x, cb + x, cr + x);
        StoreFourChannels(_mm_xor_si128(c.r, ones), _mm_xor_si128(c.g, ones), _mm_xor_si128(c.b, ones),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + x)), out + 4 * x);
    }
    YcckToCmykRowScalar(y + x, cb + x, cr + x, k + x, out + 4 * x, width - x);
}

void GreyToPixelsRowAvx2(const uint8_t* grey, uint8_t* out, int width)
{
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
        StorePixels(g, g, g, out + 3 * x);
    }
    GreyToPixelsRowScalar(grey + x, out + 3 * x, width - x);
}

void PixelsToGreyRowAvx2(const uint8_t* in, JpegPixelOrder order, uint8_t* y, int width)
{
    const int first = order == JpegPixelOrder::Rgb ? 0 : 2;
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        const __m128i blocks[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x + 16)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x + 32))};
        const __m256i r = WidenBytes(Split(blocks, first)), g = WidenBytes(Split(blocks, 1)),
                      b = WidenBytes(Split(blocks, 2 - first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x),
                         SaturateWords(WeighedSum(r, b, kRToY, kBToY, g, kGToY - kHalfWeight, kYccHalf)));
    }
    PixelsToGreyRowScalar(in + 3 * x, order, y + x, width - x);
}

// Each pixel's inverted C, M, Y are its red, green and blue.
void CmykToYcckRowAvx2(const uint8_t* in, uint8_t* y, uint8_t* cb, uint8_t* cr, uint8_t* k, int width)
{
    const __m256i colours = _mm256_set1_epi32(0x00FFFFFF);
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * x));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * x + 32));
        const __m256i invertedLow = _mm256_xor_si256(low, colours), invertedHigh = _mm256_xor_si256(high, colours);
        const __m256i r = ChannelWords(invertedLow, invertedHigh, 0), g = ChannelWords(invertedLow, invertedHigh, 1),
                      b = ChannelWords(invertedLow, invertedHigh, 2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x),
                         SaturateWords(WeighedSum(r, b, kRToY, kBToY, g, kGToY - kHalfWeight, kYccHalf)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + x),
                         SaturateWords(WeighedSum(r, g, -kRToCb, -kGToCb, b, 0, kChromaOffset)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + x),
                         SaturateWords(WeighedSum(g, b, -kGToCr, -kBToCr, r, 0, kChromaOffset)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(k + x), SaturateWords(ChannelWords(low, high, 3)));
    }
    CmykToYcckRowScalar(in + 4 * x, y + x, cb + x, cr + x, k + x, width - x);
}

// 32 pixels per step: each channel's weights of 2^15 and more split over
// the two pairs it is in, (r, g), (g, b) and (b, r), two multiply-adds per
// output.
void PixelsToYCbCrRowAvx2(const uint8_t* in, JpegPixelOrder order, uint8_t* y, uint8_t* cb, uint8_t* cr,
                          int width)
{
    constexpr int kWideStep = 32;
    static_assert(kGToY % 2 == 0 && kHalfWeight % 2 == 0, "weights split in halves");
    const int first = order == JpegPixelOrder::Rgb ? 0 : 2;
    int x = 0;
    for (; x + kWideStep <= width; x += kWideStep) {
        const WidePixels pixels(in + 3 * x);
        const __m256i r = pixels.Channel(first), g = pixels.Channel(1), b = pixels.Channel(2 - first);
        const WordPairs rg(r, g), gb(g, b), br(b, r);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(y + x),
                            WeighedPairs(rg, kRToY, kGToY / 2, gb, kGToY / 2, kBToY, kYccHalf));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cb + x),
                            WeighedPairs(gb, -kGToCb, kHalfWeight / 2, br, kHalfWeight / 2, -kRToCb, kChromaOffset));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cr + x),
                            WeighedPairs(rg, kHalfWeight / 2, -kGToCr, br, -kBToCr, kHalfWeight / 2, kChromaOffset));
    }
    PixelsToYCbCrRowScalar(in + 3 * x, order, y + x, cb + x, cr + x, width - x);
}

// Three and four planes have vector steps; other counts are the plain
// version's.
void PlanesToPixelsRowAvx2(const uint8_t* const* planes, int planeCount, uint8_t* out, int width)
{
    const auto load = [](const uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); };
    int x = 0;
    for (; (planeCount == 3 || planeCount == 4) && x + kStep <= width; x += kStep) {
        if (planeCount == 3)
            StorePixels(load(planes[0] + x), load(planes[1] + x), load(planes[2] + x), out + 3 * x);
        else
            StoreFourChannels(load(planes[0] + x), load(planes[1] + x), load(planes[2] + x), load(planes[3] + x),
                              out + 4 * x);
    }
    PlanesToPixelsColumns(planes, planeCount, out, x, width);
}

void PixelsToPlanesRowAvx2(const uint8_t* in, int planeCount, uint8_t* const* planes, int width)
{
    int x = 0;
    for (; (planeCount == 3 || planeCount == 4) && x + kStep <= width; x += kStep) {
        if (planeCount == 3) {
            const __m128i blocks[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x + 16)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x + 32))};
            for (int c = 0; c < 3; ++c)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[c] + x), Split(blocks, c));
            continue;
        }
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * x));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * x + 32));
        for (int c = 0; c < 4; ++c)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[c] + x), SaturateWords(ChannelWords(low, high, c)));
    }
    PixelsToPlanesColumns(in, planeCount, planes, x, width);
}

}  // namespace platform::imaging
