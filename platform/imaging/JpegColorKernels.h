#pragma once
// The versions of the YCbCr to pixels row (JpegColor.h) and the fixed-point
// weights every version shares: the conversion's factors scaled by 2^16 and
// rounded, the chroma terms rounded by adding half before the shift.
#include <cstdint>

#include "JpegColor.h"

namespace platform::imaging {

constexpr int kYccScaleBits = 16;
constexpr int kYccHalf = 1 << (kYccScaleBits - 1);
constexpr int kCrToR = 91881;   // 1.402
constexpr int kCbToG = 22554;   // 0.34414
constexpr int kCrToG = 46802;   // 0.71414
constexpr int kCbToB = 116130;  // 1.772

void YCbCrToPixelsRowScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out, int width,
                            JpegPixelOrder order);
void YCbCrToPixelsRowAvx2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* out, int width,
                          JpegPixelOrder order);

}  // namespace platform::imaging
