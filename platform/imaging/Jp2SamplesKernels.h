/*
 * Declares every version of the six JPEG 2000 sample kernels with identical signatures, so that
 * any version can fill the same field of a Jp2SampleKernels table. It also holds what all versions
 * share: the ICT weights and SampleToByte, the general conversion of one sample to a byte.
 */
#pragma once
// The versions of the JPEG 2000 sample kernels (Jp2Samples.h) and what they
// share.
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace platform::imaging {

// The inverse ICT uses these as R = Y + 1.402 Cr, G = Y - 0.34413 Cb - 0.71414 Cr and B = Y +
// 1.772 Cb.
constexpr float kIctRedFromCr = 1.402f;
constexpr float kIctGreenFromCb = 0.34413f;
constexpr float kIctGreenFromCr = 0.71414f;
constexpr float kIctBlueFromCb = 1.772f;

// A level-shifted sample of precision bits, saturated and brought to 8 bits.
inline uint8_t SampleToByte(int64_t value, unsigned precision)
{
    // With precision 1 to 16 and 64-bit arithmetic, these shifts cannot overflow.
    const int64_t top = (int64_t{1} << precision) - 1;
    // Adding half the range undoes the level shift. For 12 bits, -2048 becomes 0 and 2047 becomes
    // 4095; anything beyond is then saturated.
    int64_t v = value + (int64_t{1} << (precision - 1));
    v = v < 0 ? 0 : v > top ? top : v;
    // At 8 bits or more the low bits are dropped. For 12 bits, 4095 >> 4 = 255 and 2048 >> 4 =
    // 128.
    if (precision >= 8)
        return static_cast<uint8_t>(v >> (precision - 8));
    // Below 8 bits the sample is scaled by 255 / top, rounded. For 4 bits, top = 15 and v = 7
    // gives (1785 + 7) / 15 = 119; v = 15 gives 255.
    return static_cast<uint8_t>((v * 255 + top / 2) / top);
}

void InverseRctScalar(int32_t* c0, int32_t* c1, int32_t* c2, size_t count);
void InverseIctScalar(float* c0, float* c1, float* c2, size_t count);
void ToBytesScalar(const int32_t* in, size_t count, unsigned precision, uint8_t* out, size_t step);
void FloatsToBytesScalar(const float* in, size_t count, unsigned precision, uint8_t* out,
                         size_t step);
void RctToBgrScalar(const int32_t* c0, const int32_t* c1, const int32_t* c2, size_t count, uint8_t* out);
void IctToBgrScalar(const float* c0, const float* c1, const float* c2, size_t count, uint8_t* out);

// These must keep the scalar signatures exactly, since each fills the same table field as its
// scalar counterpart.
void InverseRctSse2(int32_t* c0, int32_t* c1, int32_t* c2, size_t count);
void InverseRctAvx2(int32_t* c0, int32_t* c1, int32_t* c2, size_t count);
void InverseIctSse2(float* c0, float* c1, float* c2, size_t count);
void InverseIctAvx2(float* c0, float* c1, float* c2, size_t count);
void ToBytesSse2(const int32_t* in, size_t count, unsigned precision, uint8_t* out, size_t step);
void ToBytesAvx2(const int32_t* in, size_t count, unsigned precision, uint8_t* out, size_t step);
void FloatsToBytesSse2(const float* in, size_t count, unsigned precision, uint8_t* out, size_t step);
void FloatsToBytesAvx2(const float* in, size_t count, unsigned precision, uint8_t* out, size_t step);
void RctToBgrSse2(const int32_t* c0, const int32_t* c1, const int32_t* c2, size_t count, uint8_t* out);
void RctToBgrAvx2(const int32_t* c0, const int32_t* c1, const int32_t* c2, size_t count, uint8_t* out);
void IctToBgrSse2(const float* c0, const float* c1, const float* c2, size_t count, uint8_t* out);
void IctToBgrAvx2(const float* c0, const float* c1, const float* c2, size_t count, uint8_t* out);

}  // namespace platform::imaging
