/*
 * Declares the scalar, SSE2 and AVX2 versions of each colour row and the fixed-point weights they
 * share. The vector versions shown convert whole steps of 16 or 32 pixels, then pass the remaining
 * columns to the scalar version, or to the Columns loops for the plane rows. Keeping one set of
 * weights and one rounding lets each version give the same bytes.
 */
#pragma once
// The versions of the colour rows (JpegColor.h), and the
// fixed-point weights every version shares: the conversion's factors scaled by 2^16 and
// rounded, the chroma terms rounded by adding half before the shift.
#include <cstdint>

#include "JpegColor.h"

namespace platform::imaging {

// Each factor is scaled by 2^16, and sums are shifted down by 16; kYccHalf (32768) is added first
// so the shift rounds to nearest.
constexpr int kYccScaleBits = 16;
constexpr int kYccHalf = 1 << (kYccScaleBits - 1);
// 91881 = 65536 + 26345 and 116130 = 2 * 65536 - 14942: too big for a 16-bit factor, so the vector
// versions split them this way.
constexpr int kCrToR = 91881;   // 1.402
constexpr int kCbToG = 22554;   // 0.34414
// 46802 = 65536 - 18734, so green's Cr term becomes -cr plus a small weight.
constexpr int kCrToG = 46802;   // 0.71414
constexpr int kCbToB = 116130;  // 1.772
// The encoder's: luma, and the chroma offset of 128 with its rounding.
constexpr int kRToY = 19595;    // 0.299
// The three luma weights sum to 65536, so a grey pixel v gives (65536 v + 32768) >> 16 = v.
constexpr int kGToY = 38470;    // 0.587
constexpr int kBToY = 7471;     // 0.114
// 11059 + 21709 = 32768, the blue weight of Cb, so a grey pixel gives Cb 128; the Cr weights 27439
// + 5329 balance likewise.
constexpr int kRToCb = 11059;   // 0.16874
constexpr int kGToCb = 21709;   // 0.33126
// 2^15 does not fit a signed 16-bit factor, so the vector versions take it as a shift or split it
// in halves.
constexpr int kHalfWeight = 32768;  // 0.5
constexpr int kGToCr = 27439;   // 0.41869
constexpr int kBToCr = 5329;    // 0.08131
// The offset of 128 and a rounding of 32767. For grey v: (0 * v + 8388608 + 32767) >> 16 = 128.
constexpr int kChromaOffset = (128 << kYccScaleBits) + kYccHalf - 1;

// Vector versions call these with pointers advanced by x and width - x, so any width, 0 included,
// must work.
void YCbCrToPixelsRowScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out, int width,
                            JpegPixelOrder order);
void PixelsToYCbCrRowScalar(const uint8_t* in, JpegPixelOrder order, uint8_t* y, uint8_t* cb, uint8_t* cr,
                            int width);
void PixelsToYCbCrRowSse2(const uint8_t* in, JpegPixelOrder order, uint8_t* y, uint8_t* cb, uint8_t* cr,
                          int width);
void YCbCrToPixelsRowSse2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out, int width,
                          JpegPixelOrder order);
void PixelsToYCbCrRowAvx2(const uint8_t* in, JpegPixelOrder order, uint8_t* y, uint8_t* cb, uint8_t* cr,
                          int width);
void YCbCrToPixelsRowAvx2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out, int width,
                          JpegPixelOrder order);

void YcckToCmykRowScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k, uint8_t* out,
                       int width);
void YcckToCmykRowSse2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k, uint8_t* out,
                       int width);
void YcckToCmykRowAvx2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const uint8_t* k, uint8_t* out,
                       int width);
void GreyToPixelsRowScalar(const uint8_t* grey, uint8_t* out, int width);
void GreyToPixelsRowSse2(const uint8_t* grey, uint8_t* out, int width);
void GreyToPixelsRowAvx2(const uint8_t* grey, uint8_t* out, int width);
void PixelsToGreyRowScalar(const uint8_t* in, JpegPixelOrder order, uint8_t* y, int width);
void PixelsToGreyRowSse2(const uint8_t* in, JpegPixelOrder order, uint8_t* y, int width);
void PixelsToGreyRowAvx2(const uint8_t* in, JpegPixelOrder order, uint8_t* y, int width);
void CmykToYcckRowScalar(const uint8_t* in, uint8_t* y, uint8_t* cb, uint8_t* cr, uint8_t* k, int width);
void CmykToYcckRowSse2(const uint8_t* in, uint8_t* y, uint8_t* cb, uint8_t* cr, uint8_t* k, int width);
void CmykToYcckRowAvx2(const uint8_t* in, uint8_t* y, uint8_t* cb, uint8_t* cr, uint8_t* k, int width);
// The plain loops of the plane rows over the columns from <= x < to.
void PlanesToPixelsColumns(const uint8_t* const* planes, int planeCount, uint8_t* out, int from, int to);
void PixelsToPlanesColumns(const uint8_t* in, int planeCount, uint8_t* const* planes, int from, int to);
void PlanesToPixelsRowScalar(const uint8_t* const* planes, int planeCount, uint8_t* out, int width);
void PlanesToPixelsRowSse2(const uint8_t* const* planes, int planeCount, uint8_t* out, int width);
void PlanesToPixelsRowAvx2(const uint8_t* const* planes, int planeCount, uint8_t* out, int width);
void PixelsToPlanesRowScalar(const uint8_t* in, int planeCount, uint8_t* const* planes, int width);
void PixelsToPlanesRowSse2(const uint8_t* in, int planeCount, uint8_t* const* planes, int width);
void PixelsToPlanesRowAvx2(const uint8_t* in, int planeCount, uint8_t* const* planes, int width);

}  // namespace platform::imaging
