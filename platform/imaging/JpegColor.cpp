// The plain versions of the JPEG colour conversion rows, and the choice of
// version.
#include "JpegColor.h"

#include <algorithm>

#include "JpegColorKernels.h"

namespace platform::imaging {
namespace {

constexpr int kScaleBits = kYccScaleBits;
constexpr int kHalf = kYccHalf;

uint8_t Clamp(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// The chroma terms of every Cb and Cr value, rounded as the formula rounds
// them, and a clamp to 0...255 of any sum of a luma value and a term.
struct YCbCrTerms {
    int crToR[256];
    int cbToB[256];
    int cbCrToG[256][2];  // the unshifted green terms of Cb and of Cr
    uint8_t clamp[1024];  // index value + 384
};

const YCbCrTerms& Terms()
{
    static const YCbCrTerms terms = [] {
        YCbCrTerms t{};
        for (int i = 0; i < 256; ++i) {
            const int c = i - 128;
            t.crToR[i] = (kCrToR * c + kHalf) >> kScaleBits;
            t.cbToB[i] = (kCbToB * c + kHalf) >> kScaleBits;
            t.cbCrToG[i][0] = -kCbToG * c;
            t.cbCrToG[i][1] = -kCrToG * c + kHalf;
        }
        for (int i = 0; i < 1024; ++i)
            t.clamp[i] = Clamp(i - 384);
        return t;
    }();
    return terms;
}

struct Rgb {
    uint8_t r, g, b;
};

Rgb YCbCrToRgb(const YCbCrTerms& t, int y, int cb, int cr)
{
    const uint8_t* clamp = t.clamp + 384;
    return {clamp[y + t.crToR[cr]], clamp[y + ((t.cbCrToG[cb][0] + t.cbCrToG[cr][1]) >> kScaleBits)],
            clamp[y + t.cbToB[cb]]};
}

void RgbToYCbCr(int r, int g, int b, uint8_t& y, uint8_t& cb, uint8_t& cr)
{
    y = static_cast<uint8_t>((kRToY * r + kGToY * g + kBToY * b + kHalf) >> kScaleBits);
    cb = static_cast<uint8_t>((-kRToCb * r - kGToCb * g + kHalfWeight * b + kChromaOffset) >> kScaleBits);
    cr = static_cast<uint8_t>((kHalfWeight * r - kGToCr * g - kBToCr * b + kChromaOffset) >> kScaleBits);
}

#if STROBIX_IMAGING_X86
constexpr KernelVersions<YCbCrRowKernel> kYCbCrVersions = {YCbCrToPixelsRowScalar,
                                                           YCbCrToPixelsRowSse2, YCbCrToPixelsRowAvx2};
constexpr KernelVersions<PixelsRowKernel> kPixelsVersions = {PixelsToYCbCrRowScalar,
                                                             PixelsToYCbCrRowSse2, PixelsToYCbCrRowAvx2};
constexpr KernelVersions<YcckRowKernel> kYcckVersions = {YcckToCmykRowScalar, YcckToCmykRowSse2, YcckToCmykRowAvx2};
constexpr KernelVersions<GreyRowKernel> kGreyVersions = {GreyToPixelsRowScalar,
                                                         GreyToPixelsRowSse2, GreyToPixelsRowAvx2};
constexpr KernelVersions<PixelsGreyKernel> kPixelsGreyVersions = {PixelsToGreyRowScalar,
                                                                  PixelsToGreyRowSse2, PixelsToGreyRowAvx2};
constexpr KernelVersions<CmykRowKernel> kCmykVersions = {CmykToYcckRowScalar, CmykToYcckRowSse2, CmykToYcckRowAvx2};
constexpr KernelVersions<PlanesRowKernel> kPlanesVersions = {PlanesToPixelsRowScalar, PlanesToPixelsRowSse2,
                                                             PlanesToPixelsRowAvx2};
constexpr KernelVersions<PixelsPlanesKernel> kPixelsPlanesVersions = {PixelsToPlanesRowScalar,
                                                                      PixelsToPlanesRowSse2, PixelsToPlanesRowAvx2};
#else
constexpr KernelVersions<YCbCrRowKernel> kYCbCrVersions = {YCbCrToPixelsRowScalar,
                                                           YCbCrToPixelsRowScalar, YCbCrToPixelsRowScalar};
constexpr KernelVersions<PixelsRowKernel> kPixelsVersions = {PixelsToYCbCrRowScalar,
                                                             PixelsToYCbCrRowScalar, PixelsToYCbCrRowScalar};
constexpr KernelVersions<YcckRowKernel> kYcckVersions = {YcckToCmykRowScalar, YcckToCmykRowScalar, YcckToCmykRowScalar};
constexpr KernelVersions<GreyRowKernel> kGreyVersions = {GreyToPixelsRowScalar,
                                                         GreyToPixelsRowScalar, GreyToPixelsRowScalar};
constexpr KernelVersions<PixelsGreyKernel> kPixelsGreyVersions = {PixelsToGreyRowScalar,
                                                                  PixelsToGreyRowScalar, PixelsToGreyRowScalar};
constexpr KernelVersions<CmykRowKernel> kCmykVersions = {CmykToYcckRowScalar, CmykToYcckRowScalar, CmykToYcckRowScalar};
constexpr KernelVersions<PlanesRowKernel> kPlanesVersions = {PlanesToPixelsRowScalar, PlanesToPixelsRowScalar,
                                                             PlanesToPixelsRowScalar};
constexpr KernelVersions<PixelsPlanesKernel> kPixelsPlanesVersions = {PixelsToPlanesRowScalar,
                                                                      PixelsToPlanesRowScalar, PixelsToPlanesRowScalar};
#endif

}  // namespace

YCbCrRowKernel YCbCrToPixelsRowKernel(KernelSet set)
{
    return kYCbCrVersions.For(set);
}

void YCbCrToPixelsRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out, int width,
                      JpegPixelOrder order)
{
    static const YCbCrRowKernel chosen = YCbCrToPixelsRowKernel(ChosenKernelSet());
    chosen(y, cb, cr, out, width, order);
}

void YCbCrToPixelsRowScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out, int width,
                            JpegPixelOrder order)
{
    const YCbCrTerms& terms = Terms();
    const int first = order == JpegPixelOrder::Rgb ? 0 : 2;
    for (int x = 0; x < width; ++x, out += 3) {
        const Rgb pixel = YCbCrToRgb(terms, y[x], cb[x], cr[x]);
        out[first] = pixel.r;
        out[1] = pixel.g;
        out[2 - first] = pixel.b;
    }
}

void YcckToCmykRowScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k, uint8_t* out,
                         int width)
{
    const YCbCrTerms& terms = Terms();
    for (int x = 0; x < width; ++x, out += 4) {
        const Rgb pixel = YCbCrToRgb(terms, y[x], cb[x], cr[x]);
        out[0] = static_cast<uint8_t>(255 - pixel.r);
        out[1] = static_cast<uint8_t>(255 - pixel.g);
        out[2] = static_cast<uint8_t>(255 - pixel.b);
        out[3] = k[x];
    }
}

void PlanesToPixelsColumns(const uint8_t* const* planes, int planeCount, uint8_t* out, int from, int to)
{
    out += planeCount * from;
    for (int x = from; x < to; ++x)
        for (int c = 0; c < planeCount; ++c)
            *out++ = planes[c][x];
}

void PlanesToPixelsRowScalar(const uint8_t* const* planes, int planeCount, uint8_t* out, int width)
{
    PlanesToPixelsColumns(planes, planeCount, out, 0, width);
}

void GreyToPixelsRowScalar(const uint8_t* grey, uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x, out += 3)
        out[0] = out[1] = out[2] = grey[x];
}

PixelsRowKernel PixelsToYCbCrRowKernel(KernelSet set)
{
    return kPixelsVersions.For(set);
}

void PixelsToYCbCrRow(const uint8_t* in, JpegPixelOrder order, uint8_t* y, uint8_t* cb, uint8_t* cr, int width)
{
    static const PixelsRowKernel chosen = PixelsToYCbCrRowKernel(ChosenKernelSet());
    chosen(in, order, y, cb, cr, width);
}

void PixelsToYCbCrRowScalar(const uint8_t* in, JpegPixelOrder order, uint8_t* y, uint8_t* cb, uint8_t* cr,
                            int width)
{
    const int first = order == JpegPixelOrder::Rgb ? 0 : 2;
    for (int x = 0; x < width; ++x, in += 3)
        RgbToYCbCr(in[first], in[1], in[2 - first], y[x], cb[x], cr[x]);
}

void PixelsToGreyRowScalar(const uint8_t* in, JpegPixelOrder order, uint8_t* y, int width)
{
    const int first = order == JpegPixelOrder::Rgb ? 0 : 2;
    for (int x = 0; x < width; ++x, in += 3)
        y[x] = static_cast<uint8_t>((kRToY * in[first] + kGToY * in[1] + kBToY * in[2 - first] + kHalf) >>
                                    kScaleBits);
}

void CmykToYcckRowScalar(const uint8_t* in, uint8_t* y, uint8_t* cb, uint8_t* cr, uint8_t* k, int width)
{
    for (int x = 0; x < width; ++x, in += 4) {
        RgbToYCbCr(255 - in[0], 255 - in[1], 255 - in[2], y[x], cb[x], cr[x]);
        k[x] = in[3];
    }
}

YcckRowKernel YcckToCmykRowKernel(KernelSet set)
{
    return kYcckVersions.For(set);
}

void YcckToCmykRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k, uint8_t* out, int width)
{
    static const YcckRowKernel chosen = YcckToCmykRowKernel(ChosenKernelSet());
    chosen(y, cb, cr, k, out, width);
}

GreyRowKernel GreyToPixelsRowKernel(KernelSet set)
{
    return kGreyVersions.For(set);
}

void GreyToPixelsRow(const uint8_t* grey, uint8_t* out, int width)
{
    static const GreyRowKernel chosen = GreyToPixelsRowKernel(ChosenKernelSet());
    chosen(grey, out, width);
}

PixelsGreyKernel PixelsToGreyRowKernel(KernelSet set)
{
    return kPixelsGreyVersions.For(set);
}

void PixelsToGreyRow(const uint8_t* in, JpegPixelOrder order, uint8_t* y, int width)
{
    static const PixelsGreyKernel chosen = PixelsToGreyRowKernel(ChosenKernelSet());
    chosen(in, order, y, width);
}

CmykRowKernel CmykToYcckRowKernel(KernelSet set)
{
    return kCmykVersions.For(set);
}

void CmykToYcckRow(const uint8_t* in, uint8_t* y, uint8_t* cb, uint8_t* cr, uint8_t* k, int width)
{
    static const CmykRowKernel chosen = CmykToYcckRowKernel(ChosenKernelSet());
    chosen(in, y, cb, cr, k, width);
}

PlanesRowKernel PlanesToPixelsRowKernel(KernelSet set)
{
    return kPlanesVersions.For(set);
}

void PlanesToPixelsRow(const uint8_t* const* planes, int planeCount, uint8_t* out, int width)
{
    static const PlanesRowKernel chosen = PlanesToPixelsRowKernel(ChosenKernelSet());
    chosen(planes, planeCount, out, width);
}

PixelsPlanesKernel PixelsToPlanesRowKernel(KernelSet set)
{
    return kPixelsPlanesVersions.For(set);
}

void PixelsToPlanesRow(const uint8_t* in, int planeCount, uint8_t* const* planes, int width)
{
    static const PixelsPlanesKernel chosen = PixelsToPlanesRowKernel(ChosenKernelSet());
    chosen(in, planeCount, planes, width);
}

void PixelsToPlanesColumns(const uint8_t* in, int planeCount, uint8_t* const* planes, int from, int to)
{
    in += planeCount * from;
    for (int x = from; x < to; ++x)
        for (int c = 0; c < planeCount; ++c)
            planes[c][x] = *in++;
}

void PixelsToPlanesRowScalar(const uint8_t* in, int planeCount, uint8_t* const* planes, int width)
{
    PixelsToPlanesColumns(in, planeCount, planes, 0, width);
}

}  // namespace platform::imaging
