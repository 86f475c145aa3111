// The plain versions of the JPEG colour conversion rows, and the choice of
// version.
#include "JpegColor.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "JpegColorKernels.h"

namespace platform::imaging {
namespace {

constexpr int kScaleBits = kYccScaleBits;
constexpr int kHalf = kYccHalf;

uint8_t Clamp(int16_t value)
{
    return static_cast<uint8_t>(std::clamp<int16_t>(value, 0, 255));
}

// The colour rows convert this many pixels at a time into words before
// storing them.
constexpr int kRun = 64;
static_assert(std::endian::native == std::endian::little, "a pixel's word is stored low byte first");

// count (at most kRun) pixels as words of R, G and B at bits rShift, 8
// and bShift. Each weight is split into a multiple of 2^16 and a rest
// within 16 bits, so that every product is one of two 16-bit numbers, which
// the compiler's vector code multiplies eight at a time; the split changes
// no result, as the multiple of 2^16 passes the shift unchanged:
//   (91881 c + half) >> 16 = c + ((26345 c + half) >> 16),
//   (116130 c + half) >> 16 = 2 c + ((-14942 c + half) >> 16),
//   (-22554 b - 46802 r + half) >> 16 = -r + ((-22554 b + 18734 r + half) >> 16).
void YCbCrToWords(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int count, int rShift, int bShift,
                  uint32_t* words)
{
    constexpr int16_t kCrToRRest = kCrToR - (1 << kScaleBits);
    constexpr int16_t kCbToBRest = kCbToB - (2 << kScaleBits);
    constexpr int16_t kCrToGRest = (1 << kScaleBits) - kCrToG;
    constexpr int16_t kCbToGWeight = -kCbToG;
    for (int x = 0; x < count; ++x) {
        // The terms and sums fit 16 bits, where the clamp is one step.
        const auto blue = static_cast<int16_t>(cb[x] - 128), red = static_cast<int16_t>(cr[x] - 128);
        const auto luma = static_cast<int16_t>(y[x]);
        const auto rTerm = static_cast<int16_t>((red * kCrToRRest + kHalf) >> kScaleBits);
        const auto gTerm = static_cast<int16_t>((blue * kCbToGWeight + red * kCrToGRest + kHalf) >> kScaleBits);
        const auto bTerm = static_cast<int16_t>((blue * kCbToBRest + kHalf) >> kScaleBits);
        const uint32_t r = Clamp(static_cast<int16_t>(luma + red + rTerm));
        const uint32_t g = Clamp(static_cast<int16_t>(luma - red + gTerm));
        const uint32_t b = Clamp(static_cast<int16_t>(luma + 2 * blue + bTerm));
        words[x] = r << rShift | g << 8 | b << bShift;
    }
}

// R, G and B of up to kRun pixels, as planes.
struct RgbRun {
    uint8_t r[kRun], g[kRun], b[kRun];
};

// Y, Cb and Cr of count (at most kRun) pixels. Every weight fits 16 bits
// unsigned, so that each product is one of two 16-bit numbers, which the
// compiler's vector code multiplies eight at a time; the chroma's negative
// terms are subtracted from the positive ones (the total is never
// negative).
void RgbToYCbCrRun(const RgbRun& run, int count, uint8_t* y, uint8_t* cb, uint8_t* cr)
{
    constexpr uint16_t kWeights[] = {kRToY, kGToY, kBToY, kRToCb, kGToCb, kGToCr, kBToCr};
    static_assert(kHalfWeight == 1 << 15, "the chroma's weight of one half is a shift");
    for (int x = 0; x < count; ++x) {
        const uint32_t r = run.r[x], g = run.g[x], b = run.b[x];
        y[x] = static_cast<uint8_t>((r * kWeights[0] + g * kWeights[1] + b * kWeights[2] + kHalf) >> kScaleBits);
        cb[x] = static_cast<uint8_t>(((b << 15) + kChromaOffset - r * kWeights[3] - g * kWeights[4]) >> kScaleBits);
        cr[x] = static_cast<uint8_t>(((r << 15) + kChromaOffset - g * kWeights[5] - b * kWeights[6]) >> kScaleBits);
    }
}

constexpr KernelVersions<YCbCrRowKernel> kYCbCrVersions =
    STROBIX_KERNEL_VERSIONS(YCbCrToPixelsRowScalar, YCbCrToPixelsRowSse2, YCbCrToPixelsRowAvx2);
constexpr KernelVersions<PixelsRowKernel> kPixelsVersions =
    STROBIX_KERNEL_VERSIONS(PixelsToYCbCrRowScalar, PixelsToYCbCrRowSse2, PixelsToYCbCrRowAvx2);
constexpr KernelVersions<YcckRowKernel> kYcckVersions =
    STROBIX_KERNEL_VERSIONS(YcckToCmykRowScalar, YcckToCmykRowSse2, YcckToCmykRowAvx2);
constexpr KernelVersions<GreyRowKernel> kGreyVersions =
    STROBIX_KERNEL_VERSIONS(GreyToPixelsRowScalar, GreyToPixelsRowSse2, GreyToPixelsRowAvx2);
constexpr KernelVersions<PixelsGreyKernel> kPixelsGreyVersions =
    STROBIX_KERNEL_VERSIONS(PixelsToGreyRowScalar, PixelsToGreyRowSse2, PixelsToGreyRowAvx2);
constexpr KernelVersions<CmykRowKernel> kCmykVersions =
    STROBIX_KERNEL_VERSIONS(CmykToYcckRowScalar, CmykToYcckRowSse2, CmykToYcckRowAvx2);
constexpr KernelVersions<PlanesRowKernel> kPlanesVersions =
    STROBIX_KERNEL_VERSIONS(PlanesToPixelsRowScalar, PlanesToPixelsRowSse2, PlanesToPixelsRowAvx2);
constexpr KernelVersions<PixelsPlanesKernel> kPixelsPlanesVersions =
    STROBIX_KERNEL_VERSIONS(PixelsToPlanesRowScalar, PixelsToPlanesRowSse2, PixelsToPlanesRowAvx2);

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
    const int rShift = order == JpegPixelOrder::Rgb ? 0 : 16;
    uint32_t words[kRun];
    for (int start = 0; start < width; start += kRun) {
        const int count = std::min(kRun, width - start);
        YCbCrToWords(y + start, cb + start, cr + start, count, rShift, 16 - rShift, words);
        // Each pixel stored as a whole word, its fourth byte overwritten by
        // the next pixel; the row's last pixel takes three bytes.
        const int whole = start + count == width ? count - 1 : count;
        for (int x = 0; x < whole; ++x, out += 3)
            std::memcpy(out, &words[x], 4);
        if (whole < count)
            std::memcpy(out, &words[whole], 3);
    }
}

void YcckToCmykRowScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k, uint8_t* out,
                         int width)
{
    uint32_t words[kRun];
    for (int start = 0; start < width; start += kRun) {
        const int count = std::min(kRun, width - start);
        YCbCrToWords(y + start, cb + start, cr + start, count, 0, 16, words);
        for (int x = 0; x < count; ++x)
            words[x] = (~words[x] & 0xFFFFFFu) | uint32_t{k[start + x]} << 24;
        std::memcpy(out + 4 * start, words, 4 * static_cast<size_t>(count));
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
    RgbRun run;
    for (int start = 0; start < width; start += kRun) {
        const int count = std::min(kRun, width - start);
        for (int x = 0; x < count; ++x, in += 3) {
            run.r[x] = in[first];
            run.g[x] = in[1];
            run.b[x] = in[2 - first];
        }
        RgbToYCbCrRun(run, count, y + start, cb + start, cr + start);
    }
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
    RgbRun run;
    for (int start = 0; start < width; start += kRun) {
        const int count = std::min(kRun, width - start);
        for (int x = 0; x < count; ++x, in += 4) {
            run.r[x] = static_cast<uint8_t>(255 - in[0]);
            run.g[x] = static_cast<uint8_t>(255 - in[1]);
            run.b[x] = static_cast<uint8_t>(255 - in[2]);
            k[start + x] = in[3];
        }
        RgbToYCbCrRun(run, count, y + start, cb + start, cr + start);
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
