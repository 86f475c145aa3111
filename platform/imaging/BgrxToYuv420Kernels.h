#pragma once
// Shared by the versions of the BGRX to YUV 4:2:0 kernel: the fixed-point
// weights and rounding every version uses, so that all give the same bytes.
#include <cstdint>

namespace platform::imaging {

// BT.601 (Kr 0.299, Kb 0.114), limited range: luma 16..235, chroma 16..240.
// Weights are scaled by 2^15 and rounded; each chroma row sums to 0 so that
// greys get chroma 128 exactly.
constexpr int kLumaShift = 15;
constexpr int16_t kYBlue = 3208, kYGreen = 16519, kYRed = 8414;
constexpr int16_t kUBlue = 14392, kUGreen = -9535, kURed = -4857;
constexpr int16_t kVBlue = -2340, kVGreen = -12052, kVRed = 14392;
constexpr int32_t kLumaBias = (16 << kLumaShift) + (1 << (kLumaShift - 1));
// Chroma weighs the sum of a 2x2 block, four times the average.
constexpr int kChromaShift = kLumaShift + 2;
constexpr int32_t kChromaBias = (128 << kChromaShift) + (1 << (kChromaShift - 1));

void BgrxRowPairScalar(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* yTop, uint8_t* yBottom,
                       uint8_t* u, uint8_t* v);
void BgrxRowPairSse2(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* yTop, uint8_t* yBottom,
                     uint8_t* u, uint8_t* v);
void BgrxRowPairAvx2(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* yTop, uint8_t* yBottom,
                     uint8_t* u, uint8_t* v);

}  // namespace platform::imaging
