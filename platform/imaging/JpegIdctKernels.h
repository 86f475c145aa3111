#pragma once
// The versions of the inverse DCT kernel (JpegIdct.h) and the transform they
// share. Both work in 32-bit modular arithmetic (the plain version on
// unsigned values, the vector version in 32-bit lanes), so they give the same
// samples for every input; no coefficient of a valid file comes near the
// range where the arithmetic wraps.
#include <cstddef>
#include <cstdint>

namespace platform::imaging {

constexpr int kIdctConstBits = 13;
constexpr int kIdctPassBits = 2;

// One 8-point inverse transform of in[0..7] into eight outputs that carry
// the constants' scale of 2^13, still to be descaled. V is a 32-bit value or
// a vector of them with +, - and multiplication by an int32_t.
template <typename V>
inline void InverseTransform8(const V in[8], V out[8])
{
    // Even part.
    V z1 = (in[2] + in[6]) * 4433;
    const V tmp2 = z1 + in[6] * -15137;
    const V tmp3 = z1 + in[2] * 6270;
    const V tmp0 = (in[0] + in[4]) * (1 << kIdctConstBits);
    const V tmp1 = (in[0] - in[4]) * (1 << kIdctConstBits);
    const V tmp10 = tmp0 + tmp3;
    const V tmp13 = tmp0 - tmp3;
    const V tmp11 = tmp1 + tmp2;
    const V tmp12 = tmp1 - tmp2;

    // Odd part.
    z1 = in[7] + in[1];
    V z2 = in[5] + in[3];
    V z3 = in[7] + in[3];
    V z4 = in[5] + in[1];
    const V z5 = (z3 + z4) * 9633;
    z1 = z1 * -7373;
    z2 = z2 * -20995;
    z3 = z3 * -16069 + z5;
    z4 = z4 * -3196 + z5;
    const V o0 = in[7] * 2446 + z1 + z3;
    const V o1 = in[5] * 16819 + z2 + z4;
    const V o2 = in[3] * 25172 + z2 + z3;
    const V o3 = in[1] * 12299 + z1 + z4;

    out[0] = tmp10 + o3;
    out[7] = tmp10 - o3;
    out[1] = tmp11 + o2;
    out[6] = tmp11 - o2;
    out[2] = tmp12 + o1;
    out[5] = tmp12 - o1;
    out[3] = tmp13 + o0;
    out[4] = tmp13 - o0;
}

void DctQuantInv8x8Scalar(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride);
void DctQuantInv8x8Sse2(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride);
void DctQuantInv8x8Avx2(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride);

}  // namespace platform::imaging
