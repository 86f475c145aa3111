// The plain version of the inverse DCT: columns first into a workspace of
// 32-bit values, then rows into samples. Products are taken in 64 bits so
// that no coefficient a corrupt file holds can overflow them.
#include "JpegIdct.h"

#include <algorithm>

namespace platform::imaging {
namespace {

constexpr int kConstBits = 13;
constexpr int kPassBits = 2;

// The transform's constants, scaled by 2^13 and rounded.
constexpr int64_t k0_298631336 = 2446;
constexpr int64_t k0_390180644 = 3196;
constexpr int64_t k0_541196100 = 4433;
constexpr int64_t k0_765366865 = 6270;
constexpr int64_t k0_899976223 = 7373;
constexpr int64_t k1_175875602 = 9633;
constexpr int64_t k1_501321110 = 12299;
constexpr int64_t k1_847759065 = 15137;
constexpr int64_t k1_961570560 = 16069;
constexpr int64_t k2_053119869 = 16819;
constexpr int64_t k2_562915447 = 20995;
constexpr int64_t k3_072711026 = 25172;

int64_t Descale(int64_t value, int bits)
{
    return (value + (int64_t{1} << (bits - 1))) >> bits;
}

// One 8-point inverse transform of in[0..7] into eight outputs that carry
// the constants' scale of 2^13, still to be descaled.
void Transform8(const int64_t in[8], int64_t out[8])
{
    // Even part.
    int64_t z1 = (in[2] + in[6]) * k0_541196100;
    const int64_t tmp2 = z1 - in[6] * k1_847759065;
    const int64_t tmp3 = z1 + in[2] * k0_765366865;
    const int64_t tmp0 = (in[0] + in[4]) * (int64_t{1} << kConstBits);
    const int64_t tmp1 = (in[0] - in[4]) * (int64_t{1} << kConstBits);
    const int64_t tmp10 = tmp0 + tmp3;
    const int64_t tmp13 = tmp0 - tmp3;
    const int64_t tmp11 = tmp1 + tmp2;
    const int64_t tmp12 = tmp1 - tmp2;

    // Odd part.
    int64_t o0 = in[7];
    int64_t o1 = in[5];
    int64_t o2 = in[3];
    int64_t o3 = in[1];
    z1 = o0 + o3;
    int64_t z2 = o1 + o2;
    int64_t z3 = o0 + o2;
    int64_t z4 = o1 + o3;
    const int64_t z5 = (z3 + z4) * k1_175875602;
    o0 *= k0_298631336;
    o1 *= k2_053119869;
    o2 *= k3_072711026;
    o3 *= k1_501321110;
    z1 *= -k0_899976223;
    z2 *= -k2_562915447;
    z3 = z3 * -k1_961570560 + z5;
    z4 = z4 * -k0_390180644 + z5;
    o0 += z1 + z3;
    o1 += z2 + z4;
    o2 += z2 + z3;
    o3 += z1 + z4;

    out[0] = tmp10 + o3;
    out[7] = tmp10 - o3;
    out[1] = tmp11 + o2;
    out[6] = tmp11 - o2;
    out[2] = tmp12 + o1;
    out[5] = tmp12 - o1;
    out[3] = tmp13 + o0;
    out[4] = tmp13 - o0;
}

uint8_t Saturate(int64_t value)
{
    return static_cast<uint8_t>(std::clamp<int64_t>(value + 128, 0, 255));
}

}  // namespace

void DctQuantInv8x8(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride)
{
    int32_t work[64];
    for (int column = 0; column < 8; ++column) {
        int64_t in[8];
        bool acZero = true;
        for (int row = 0; row < 8; ++row) {
            in[row] = int64_t{block[row * 8 + column]} * quant[row * 8 + column];
            acZero = acZero && (row == 0 || in[row] == 0);
        }
        if (acZero) {
            // Only the DC term: the column is flat.
            const int32_t flat = static_cast<int32_t>(in[0] * (1 << kPassBits));
            for (int row = 0; row < 8; ++row)
                work[row * 8 + column] = flat;
            continue;
        }
        int64_t result[8];
        Transform8(in, result);
        for (int row = 0; row < 8; ++row)
            work[row * 8 + column] = static_cast<int32_t>(Descale(result[row], kConstBits - kPassBits));
    }
    for (int row = 0; row < 8; ++row) {
        const int32_t* line = work + row * 8;
        uint8_t* samples = out + row * stride;
        int64_t in[8];
        bool acZero = true;
        for (int i = 0; i < 8; ++i) {
            in[i] = line[i];
            acZero = acZero && (i == 0 || line[i] == 0);
        }
        if (acZero) {
            std::fill_n(samples, 8, Saturate(Descale(in[0], kPassBits + 3)));
            continue;
        }
        int64_t result[8];
        Transform8(in, result);
        for (int i = 0; i < 8; ++i)
            samples[i] = Saturate(Descale(result[i], kConstBits + kPassBits + 3));
    }
}

}  // namespace platform::imaging
