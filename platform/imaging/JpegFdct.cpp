// The plain version of the forward DCT: rows first into a workspace scaled
// by 2^2, then columns; the result is 8 times the true transform, which the
// quantisation divides out.
#include "JpegFdct.h"

namespace platform::imaging {
namespace {

constexpr int kConstBits = 13;
constexpr int kPassBits = 2;

constexpr int32_t k0_298631336 = 2446;
constexpr int32_t k0_390180644 = 3196;
constexpr int32_t k0_541196100 = 4433;
constexpr int32_t k0_765366865 = 6270;
constexpr int32_t k0_899976223 = 7373;
constexpr int32_t k1_175875602 = 9633;
constexpr int32_t k1_501321110 = 12299;
constexpr int32_t k1_847759065 = 15137;
constexpr int32_t k1_961570560 = 16069;
constexpr int32_t k2_053119869 = 16819;
constexpr int32_t k2_562915447 = 20995;
constexpr int32_t k3_072711026 = 25172;

int32_t Descale(int32_t value, int bits)
{
    return (value + (1 << (bits - 1))) >> bits;
}

// One 8-point forward transform of in[0], in[step], ... in place. The
// even outputs 0 and 4 are scaled by 2^dcShift, the others descaled from
// the constants' 2^13 by acBits.
void Transform8(int32_t* d, int step, int dcShift, int acBits, bool descaleDc)
{
    const int32_t tmp0 = d[0] + d[7 * step];
    const int32_t tmp7 = d[0] - d[7 * step];
    const int32_t tmp1 = d[step] + d[6 * step];
    const int32_t tmp6 = d[step] - d[6 * step];
    const int32_t tmp2 = d[2 * step] + d[5 * step];
    const int32_t tmp5 = d[2 * step] - d[5 * step];
    const int32_t tmp3 = d[3 * step] + d[4 * step];
    const int32_t tmp4 = d[3 * step] - d[4 * step];

    // Even part.
    const int32_t tmp10 = tmp0 + tmp3;
    const int32_t tmp13 = tmp0 - tmp3;
    const int32_t tmp11 = tmp1 + tmp2;
    const int32_t tmp12 = tmp1 - tmp2;
    d[0] = descaleDc ? Descale(tmp10 + tmp11, dcShift) : (tmp10 + tmp11) * (1 << dcShift);
    d[4 * step] = descaleDc ? Descale(tmp10 - tmp11, dcShift) : (tmp10 - tmp11) * (1 << dcShift);
    int32_t z1 = (tmp12 + tmp13) * k0_541196100;
    d[2 * step] = Descale(z1 + tmp13 * k0_765366865, acBits);
    d[6 * step] = Descale(z1 - tmp12 * k1_847759065, acBits);

    // Odd part.
    z1 = tmp4 + tmp7;
    int32_t z2 = tmp5 + tmp6;
    int32_t z3 = tmp4 + tmp6;
    int32_t z4 = tmp5 + tmp7;
    const int32_t z5 = (z3 + z4) * k1_175875602;
    const int32_t o4 = tmp4 * k0_298631336;
    const int32_t o5 = tmp5 * k2_053119869;
    const int32_t o6 = tmp6 * k3_072711026;
    const int32_t o7 = tmp7 * k1_501321110;
    z1 *= -k0_899976223;
    z2 *= -k2_562915447;
    z3 = z3 * -k1_961570560 + z5;
    z4 = z4 * -k0_390180644 + z5;
    d[7 * step] = Descale(o4 + z1 + z3, acBits);
    d[5 * step] = Descale(o5 + z2 + z4, acBits);
    d[3 * step] = Descale(o6 + z2 + z3, acBits);
    d[step] = Descale(o7 + z1 + z4, acBits);
}

int16_t Quantise(int32_t value, int32_t divisor)
{
    const int32_t magnitude = ((value < 0 ? -value : value) + (divisor >> 1)) / divisor;
    return static_cast<int16_t>(value < 0 ? -magnitude : magnitude);
}

}  // namespace

void DctQuantFwd8x8(const uint8_t* in, ptrdiff_t stride, const uint16_t* quant, int16_t* out)
{
    int32_t work[64];
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 8; ++x)
            work[row * 8 + x] = in[row * stride + x] - 128;
    for (int row = 0; row < 8; ++row)
        Transform8(work + row * 8, 1, kPassBits, kConstBits - kPassBits, false);
    for (int column = 0; column < 8; ++column)
        Transform8(work + column, 8, kPassBits, kConstBits + kPassBits, true);
    for (int i = 0; i < 64; ++i)
        out[i] = Quantise(work[i], int32_t{quant[i]} * 8);
}

}  // namespace platform::imaging
