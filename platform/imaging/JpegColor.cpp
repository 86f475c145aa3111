// The plain versions of the JPEG colour conversion rows.
#include "JpegColor.h"

#include <algorithm>

namespace platform::imaging {
namespace {

constexpr int kScaleBits = 16;
constexpr int kHalf = 1 << (kScaleBits - 1);
// The weights, scaled by 2^16 and rounded.
constexpr int kCrToR = 91881;     // 1.402
constexpr int kCbToG = 22554;     // 0.34414
constexpr int kCrToG = 46802;     // 0.71414
constexpr int kCbToB = 116130;    // 1.772
constexpr int kRToY = 19595;      // 0.299
constexpr int kGToY = 38470;      // 0.587
constexpr int kBToY = 7471;       // 0.114
constexpr int kRToCb = 11059;     // 0.16874
constexpr int kGToCb = 21709;     // 0.33126
constexpr int kHalfWeight = 32768;  // 0.5
constexpr int kGToCr = 27439;     // 0.41869
constexpr int kBToCr = 5329;      // 0.08131
constexpr int kChromaOffset = 128 << kScaleBits;

uint8_t Clamp(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

struct Rgb {
    uint8_t r, g, b;
};

Rgb YCbCrToRgb(int y, int cb, int cr)
{
    cb -= 128;
    cr -= 128;
    return {Clamp(y + ((kCrToR * cr + kHalf) >> kScaleBits)),
            Clamp(y + ((-kCbToG * cb - kCrToG * cr + kHalf) >> kScaleBits)),
            Clamp(y + ((kCbToB * cb + kHalf) >> kScaleBits))};
}

void RgbToYCbCr(int r, int g, int b, uint8_t& y, uint8_t& cb, uint8_t& cr)
{
    y = static_cast<uint8_t>((kRToY * r + kGToY * g + kBToY * b + kHalf) >> kScaleBits);
    cb = static_cast<uint8_t>((-kRToCb * r - kGToCb * g + kHalfWeight * b + kChromaOffset + kHalf - 1) >>
                              kScaleBits);
    cr = static_cast<uint8_t>((kHalfWeight * r - kGToCr * g - kBToCr * b + kChromaOffset + kHalf - 1) >>
                              kScaleBits);
}

}  // namespace

void YCbCrToPixelsRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out,
                      int width, JpegPixelOrder order)
{
    const int first = order == JpegPixelOrder::Rgb ? 0 : 2;
    for (int x = 0; x < width; ++x, out += 3) {
        const Rgb pixel = YCbCrToRgb(y[x], cb[x], cr[x]);
        out[first] = pixel.r;
        out[1] = pixel.g;
        out[2 - first] = pixel.b;
    }
}

void YcckToCmykRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k,
                   uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x, out += 4) {
        const Rgb pixel = YCbCrToRgb(y[x], cb[x], cr[x]);
        out[0] = static_cast<uint8_t>(255 - pixel.r);
        out[1] = static_cast<uint8_t>(255 - pixel.g);
        out[2] = static_cast<uint8_t>(255 - pixel.b);
        out[3] = k[x];
    }
}

void PlanesToPixelsRow(const uint8_t* const* planes, int planeCount, uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < planeCount; ++c)
            *out++ = planes[c][x];
}

void GreyToPixelsRow(const uint8_t* grey, uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x, out += 3)
        out[0] = out[1] = out[2] = grey[x];
}

void PixelsToYCbCrRow(const uint8_t* in, JpegPixelOrder order, uint8_t* y, uint8_t* cb,
                      uint8_t* cr, int width)
{
    const int first = order == JpegPixelOrder::Rgb ? 0 : 2;
    for (int x = 0; x < width; ++x, in += 3)
        RgbToYCbCr(in[first], in[1], in[2 - first], y[x], cb[x], cr[x]);
}

void PixelsToGreyRow(const uint8_t* in, JpegPixelOrder order, uint8_t* y, int width)
{
    const int first = order == JpegPixelOrder::Rgb ? 0 : 2;
    for (int x = 0; x < width; ++x, in += 3)
        y[x] = static_cast<uint8_t>((kRToY * in[first] + kGToY * in[1] + kBToY * in[2 - first] + kHalf) >>
                                    kScaleBits);
}

void CmykToYcckRow(const uint8_t* in, uint8_t* y, uint8_t* cb, uint8_t* cr, uint8_t* k, int width)
{
    for (int x = 0; x < width; ++x, in += 4) {
        RgbToYCbCr(255 - in[0], 255 - in[1], 255 - in[2], y[x], cb[x], cr[x]);
        k[x] = in[3];
    }
}

void PixelsToPlanesRow(const uint8_t* in, int planeCount, uint8_t* const* planes, int width)
{
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < planeCount; ++c)
            planes[c][x] = *in++;
}

}  // namespace platform::imaging
