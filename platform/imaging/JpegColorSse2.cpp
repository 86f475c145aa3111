// The SSE2 versions of the colour rows, 16 pixels per step, with the plain
// version's weights and rounding. SSE2 multiplies 16-bit values only, so
// each weight above 2^15 is split into a multiple of 2^16 (or 2^15), taken
// as a shift, and a remainder, taken by the word multiply-add. Pixels of 48
// bytes are built from, or split into, four groups of four pixels held in
// 32-bit lanes, with shifts instead of byte shuffles.
#include "JpegColorKernels.h"
#include "Sse2Lanes.h"

namespace platform::imaging {
namespace {

constexpr int kStep = 16;

// The word multiply-add's weights for pairs (a, b) of a lane.
__m128i Pair(int a, int b)
{
    return _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(a)) |
                                               static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16));
}

__m128i Load(const uint8_t* bytes)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// The rounded chroma terms of eight centred Cb and Cr words, as words.
struct ChromaTerms {
    __m128i red, green, blue;
};

// (w c + 2^15) >> 16 of eight words, w = 2^16 m + r with r given by rest:
// m c plus the rounded high word of r c, which is the truncated high word
// of 2 r c, plus 1, halved.
__m128i RoundedTerm(__m128i c, int multiple, int rest)
{
    const __m128i high = _mm_mulhi_epi16(_mm_add_epi16(c, c), _mm_set1_epi16(static_cast<int16_t>(rest)));
    const __m128i rounded = _mm_srai_epi16(_mm_add_epi16(high, _mm_set1_epi16(1)), 1);
    return _mm_add_epi16(rounded, _mm_mullo_epi16(c, _mm_set1_epi16(static_cast<int16_t>(multiple))));
}

ChromaTerms Terms(__m128i cb, __m128i cr)
{
    // 1.402 = 1 + 26345 / 2^16, 1.772 = 2 - 14942 / 2^16, and the green sum
    // -22554 cb - 46802 cr = -2^16 cr + (-22554 cb + 18734 cr).
    const __m128i weights = Pair(-kCbToG, (1 << kYccScaleBits) - kCrToG);
    const __m128i half = _mm_set1_epi32(kYccHalf);
    const __m128i low = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(cb, cr), weights), half), kYccScaleBits);
    const __m128i high = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(cb, cr), weights), half), kYccScaleBits);
    return {RoundedTerm(cr, 1, kCrToR - (1 << kYccScaleBits)), _mm_sub_epi16(_mm_packs_epi32(low, high), cr),
            RoundedTerm(cb, 2, kCbToB - (2 << kYccScaleBits))};
}

struct Channels {
    __m128i r, g, b;
};

Channels Convert(const uint8_t* y, const uint8_t* cb, const uint8_t* cr)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i offset = _mm_set1_epi16(128);
    const __m128i luma = Load(y), blue = Load(cb), red = Load(cr);
    __m128i r[2], g[2], b[2];
    for (int half = 0; half < 2; ++half) {
        const __m128i l = half ? _mm_unpackhi_epi8(luma, zero) : _mm_unpacklo_epi8(luma, zero);
        const __m128i cbWords = _mm_sub_epi16(half ? _mm_unpackhi_epi8(blue, zero) : _mm_unpacklo_epi8(blue, zero), offset);
        const __m128i crWords = _mm_sub_epi16(half ? _mm_unpackhi_epi8(red, zero) : _mm_unpacklo_epi8(red, zero), offset);
        const ChromaTerms terms = Terms(cbWords, crWords);
        r[half] = _mm_add_epi16(l, terms.red);
        g[half] = _mm_add_epi16(l, terms.green);
        b[half] = _mm_add_epi16(l, terms.blue);
    }
    return {_mm_packus_epi16(r[0], r[1]), _mm_packus_epi16(g[0], g[1]), _mm_packus_epi16(b[0], b[1])};
}

// Four pixels of three bytes held in the low bytes of 32-bit lanes, packed
// into bytes 0-11 (bytes 12-15 zero).
__m128i PackThree(__m128i pixels)
{
    const __m128i even = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    const __m128i odd = _mm_set_epi32(0x0000FFFF, static_cast<int32_t>(0xFF000000u), 0x0000FFFF,
                                      static_cast<int32_t>(0xFF000000u));
    const __m128i pairs = _mm_or_si128(_mm_and_si128(pixels, even), _mm_and_si128(_mm_srli_epi64(pixels, 8), odd));
    return _mm_or_si128(_mm_move_epi64(pairs), _mm_slli_si128(_mm_unpackhi_epi64(pairs, _mm_setzero_si128()), 6));
}

void StorePixels(__m128i c0, __m128i c1, __m128i c2, uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low01 = _mm_unpacklo_epi8(c0, c1), high01 = _mm_unpackhi_epi8(c0, c1);
    const __m128i low2 = _mm_unpacklo_epi8(c2, zero), high2 = _mm_unpackhi_epi8(c2, zero);
    const __m128i g0 = PackThree(_mm_unpacklo_epi16(low01, low2));
    const __m128i g1 = PackThree(_mm_unpackhi_epi16(low01, low2));
    const __m128i g2 = PackThree(_mm_unpacklo_epi16(high01, high2));
    const __m128i g3 = PackThree(_mm_unpackhi_epi16(high01, high2));
    __m128i* blocks = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(blocks, _mm_or_si128(g0, _mm_slli_si128(g1, 12)));
    _mm_storeu_si128(blocks + 1, _mm_or_si128(_mm_srli_si128(g1, 4), _mm_slli_si128(g2, 8)));
    _mm_storeu_si128(blocks + 2, _mm_or_si128(_mm_srli_si128(g2, 8), _mm_slli_si128(g3, 4)));
}

// Luma and both chroma values of four pixels held as (c0, c1, c2, 0).
struct Ycc {
    __m128i y, cb, cr;
};

// Luma of four pixels held as (c0, c1, c2, 0): the pair (c0, c2) in one
// multiply-add, green's weight of 2^15 + 5702 as a shift and a second one.
__m128i LumaOf(__m128i pixels, bool rgb)
{
    const __m128i outer = _mm_and_si128(pixels, _mm_set1_epi32(0x00FF00FF));
    const __m128i green = _mm_and_si128(_mm_srli_epi32(pixels, 8), _mm_set1_epi32(0xFF));
    const __m128i weights = rgb ? Pair(kRToY, kBToY) : Pair(kBToY, kRToY);
    const __m128i y = _mm_add_epi32(
        _mm_add_epi32(_mm_madd_epi16(outer, weights), _mm_madd_epi16(green, Pair(kGToY - kHalfWeight, 0))),
        _mm_add_epi32(_mm_slli_epi32(green, 15), _mm_set1_epi32(kYccHalf)));
    return _mm_srai_epi32(y, kYccScaleBits);
}

Ycc ToYcc(__m128i pixels, bool rgb)
{
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    // Words (c0, c2) and (c1, 0) of each lane, and the 32-bit red, green,
    // blue for the weights of 2^15.
    const __m128i outer = _mm_and_si128(pixels, _mm_set1_epi32(0x00FF00FF));
    const __m128i green = _mm_and_si128(_mm_srli_epi32(pixels, 8), byteMask);
    const __m128i c0 = _mm_and_si128(pixels, byteMask), c2 = _mm_srli_epi32(pixels, 16);
    const __m128i red = rgb ? c0 : c2, blue = rgb ? c2 : c0;
    const auto outerPair = [rgb](int wr, int wb) { return rgb ? Pair(wr, wb) : Pair(wb, wr); };
    // Blue's weight of Cb and red's of Cr are 2^15.
    const __m128i cb = _mm_add_epi32(
        _mm_add_epi32(_mm_madd_epi16(outer, outerPair(-kRToCb, 0)), _mm_madd_epi16(green, Pair(-kGToCb, 0))),
        _mm_add_epi32(_mm_slli_epi32(blue, 15), _mm_set1_epi32(kChromaOffset)));
    const __m128i cr = _mm_add_epi32(
        _mm_add_epi32(_mm_madd_epi16(outer, outerPair(0, -kBToCr)), _mm_madd_epi16(green, Pair(-kGToCr, 0))),
        _mm_add_epi32(_mm_slli_epi32(red, 15), _mm_set1_epi32(kChromaOffset)));
    return {LumaOf(pixels, rgb), _mm_srai_epi32(cb, kYccScaleBits), _mm_srai_epi32(cr, kYccScaleBits)};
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

}  // namespace

void YCbCrToPixelsRowSse2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out, int width,
                          JpegPixelOrder order)
{
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        const Channels c = Convert(y + x, cb + x, cr + x);
        if (order == JpegPixelOrder::Rgb)
            StorePixels(c.r, c.g, c.b, out + 3 * x);
        else
            StorePixels(c.b, c.g, c.r, out + 3 * x);
    }
    YCbCrToPixelsRowScalar(y + x, cb + x, cr + x, out + 3 * x, width - x, order);
}

void PixelsToYCbCrRowSse2(const uint8_t* in, JpegPixelOrder order, uint8_t* y, uint8_t* cb, uint8_t* cr,
                          int width)
{
    const bool rgb = order == JpegPixelOrder::Rgb;
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        __m128i groups[4];
        sse2::LoadThreeByteGroups(in + 3 * x, groups);
        __m128i luma[4], blueDiff[4], redDiff[4];
        for (int g = 0; g < 4; ++g) {
            const Ycc values = ToYcc(sse2::SpreadThree(groups[g]), rgb);
            luma[g] = values.y;
            blueDiff[g] = values.cb;
            redDiff[g] = values.cr;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x), sse2::SaturateBytes(luma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + x), sse2::SaturateBytes(blueDiff));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + x), sse2::SaturateBytes(redDiff));
    }
    PixelsToYCbCrRowScalar(in + 3 * x, order, y + x, cb + x, cr + x, width - x);
}

void YcckToCmykRowSse2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k, uint8_t* out,
                       int width)
{
    const __m128i ones = _mm_set1_epi8(-1);
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        const Channels c = Convert(y + x, cb + x, cr + x);
        StoreFourChannels(_mm_xor_si128(c.r, ones), _mm_xor_si128(c.g, ones), _mm_xor_si128(c.b, ones), Load(k + x),
                          out + 4 * x);
    }
    YcckToCmykRowScalar(y + x, cb + x, cr + x, k + x, out + 4 * x, width - x);
}

void GreyToPixelsRowSse2(const uint8_t* grey, uint8_t* out, int width)
{
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        const __m128i g = Load(grey + x);
        StorePixels(g, g, g, out + 3 * x);
    }
    GreyToPixelsRowScalar(grey + x, out + 3 * x, width - x);
}

void PixelsToGreyRowSse2(const uint8_t* in, JpegPixelOrder order, uint8_t* y, int width)
{
    const bool rgb = order == JpegPixelOrder::Rgb;
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        __m128i groups[4];
        sse2::LoadThreeByteGroups(in + 3 * x, groups);
        __m128i luma[4];
        for (int g = 0; g < 4; ++g)
            luma[g] = LumaOf(sse2::SpreadThree(groups[g]), rgb);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x), sse2::SaturateBytes(luma));
    }
    PixelsToGreyRowScalar(in + 3 * x, order, y + x, width - x);
}

// Each pixel's inverted C, M, Y are its red, green and blue.
void CmykToYcckRowSse2(const uint8_t* in, uint8_t* y, uint8_t* cb, uint8_t* cr, uint8_t* k, int width)
{
    const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        __m128i luma[4], blueDiff[4], redDiff[4], black[4];
        for (int g = 0; g < 4; ++g) {
            const __m128i pixels = Load(in + 4 * x + 16 * g);
            const Ycc values = ToYcc(_mm_andnot_si128(pixels, colours), true);
            luma[g] = values.y;
            blueDiff[g] = values.cb;
            redDiff[g] = values.cr;
            black[g] = _mm_srli_epi32(pixels, 24);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + x), sse2::SaturateBytes(luma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + x), sse2::SaturateBytes(blueDiff));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + x), sse2::SaturateBytes(redDiff));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(k + x), sse2::SaturateBytes(black));
    }
    CmykToYcckRowScalar(in + 4 * x, y + x, cb + x, cr + x, k + x, width - x);
}

// Three and four planes have vector steps; other counts are the plain
// version's.
void PlanesToPixelsRowSse2(const uint8_t* const* planes, int planeCount, uint8_t* out, int width)
{
    int x = 0;
    for (; (planeCount == 3 || planeCount == 4) && x + kStep <= width; x += kStep) {
        if (planeCount == 3)
            StorePixels(Load(planes[0] + x), Load(planes[1] + x), Load(planes[2] + x), out + 3 * x);
        else
            StoreFourChannels(Load(planes[0] + x), Load(planes[1] + x), Load(planes[2] + x), Load(planes[3] + x),
                              out + 4 * x);
    }
    PlanesToPixelsColumns(planes, planeCount, out, x, width);
}

void PixelsToPlanesRowSse2(const uint8_t* in, int planeCount, uint8_t* const* planes, int width)
{
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    int x = 0;
    for (; (planeCount == 3 || planeCount == 4) && x + kStep <= width; x += kStep) {
        // Four groups of four pixels, each pixel in a 32-bit lane.
        __m128i pixels[4];
        if (planeCount == 3) {
            sse2::LoadThreeByteGroups(in + 3 * x, pixels);
            for (__m128i& group : pixels)
                group = sse2::SpreadThree(group);
        } else {
            for (int g = 0; g < 4; ++g)
                pixels[g] = Load(in + 4 * x + 16 * g);
        }
        for (int c = 0; c < planeCount; ++c) {
            __m128i channel[4];
            for (int g = 0; g < 4; ++g)
                channel[g] = _mm_and_si128(_mm_srli_epi32(pixels[g], 8 * c), byteMask);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[c] + x), sse2::SaturateBytes(channel));
        }
    }
    PixelsToPlanesColumns(in, planeCount, planes, x, width);
}

}  // namespace platform::imaging
