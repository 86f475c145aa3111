#pragma once
// The versions of the forward DCT kernel (JpegFdct.h) and the transform they
// share. Samples of 8 bits keep every value of both passes well inside 32
// bits, so the versions give the same coefficients.
#include <cstddef>
#include <cstdint>

namespace platform::imaging {

constexpr int kFdctConstBits = 13;
constexpr int kFdctPassBits = 2;

// One 8-point forward transform of d[0..7]. out[0] and out[4] come at the
// scale of the input, the others at the constants' scale of 2^13; the caller
// descales. V is an int32_t or a vector of them with +, - and
// multiplication by an int32_t.
template <typename V>
inline void ForwardTransform8(const V d[8], V out[8])
{
    const V tmp0 = d[0] + d[7];
    const V tmp7 = d[0] - d[7];
    const V tmp1 = d[1] + d[6];
    const V tmp6 = d[1] - d[6];
    const V tmp2 = d[2] + d[5];
    const V tmp5 = d[2] - d[5];
    const V tmp3 = d[3] + d[4];
    const V tmp4 = d[3] - d[4];

    // Even part.
    const V tmp10 = tmp0 + tmp3;
    const V tmp13 = tmp0 - tmp3;
    const V tmp11 = tmp1 + tmp2;
    const V tmp12 = tmp1 - tmp2;
    out[0] = tmp10 + tmp11;
    out[4] = tmp10 - tmp11;
    const V z1 = (tmp12 + tmp13) * 4433;
    out[2] = z1 + tmp13 * 6270;
    out[6] = z1 + tmp12 * -15137;

    // Odd part.
    const V z5 = (tmp4 + tmp6 + tmp5 + tmp7) * 9633;
    const V zA = (tmp4 + tmp7) * -7373;
    const V zB = (tmp5 + tmp6) * -20995;
    const V zC = (tmp4 + tmp6) * -16069 + z5;
    const V zD = (tmp5 + tmp7) * -3196 + z5;
    out[7] = tmp4 * 2446 + zA + zC;
    out[5] = tmp5 * 16819 + zB + zD;
    out[3] = tmp6 * 25172 + zB + zC;
    out[1] = tmp7 * 12299 + zA + zD;
}

// The same transform with its products grouped by the inputs they weigh
// (the same sums, term for term), so that pairs of 16-bit butterfly terms
// meet pairs of 16-bit constants in word multiply-adds; out[0] and out[4]
// come scaled by evenScale. Exact while the butterflies' sums of four inputs
// fit 16 bits, as they do for both passes over 8-bit samples (the first
// pass's outputs stay within +-4096). Ops gives the inputs' type (Input,
// with + and -), the outputs' (Output, with +), the pairing of two inputs'
// words (PairOf) and the multiply-add of pairs by two constants into outputs
// (MultiplyAdd).
template <typename Ops>
inline void PairedForwardTransform8(const typename Ops::Input d[8], int16_t evenScale, typename Ops::Output out[8])
{
    const auto tmp0 = d[0] + d[7], tmp7 = d[0] - d[7], tmp1 = d[1] + d[6], tmp6 = d[1] - d[6];
    const auto tmp2 = d[2] + d[5], tmp5 = d[2] - d[5], tmp3 = d[3] + d[4], tmp4 = d[3] - d[4];

    // Even part.
    const auto p1011 = Ops::PairOf(tmp0 + tmp3, tmp1 + tmp2), p1312 = Ops::PairOf(tmp0 - tmp3, tmp1 - tmp2);
    out[0] = Ops::MultiplyAdd(p1011, evenScale, evenScale);
    out[4] = Ops::MultiplyAdd(p1011, evenScale, static_cast<int16_t>(-evenScale));
    out[2] = Ops::MultiplyAdd(p1312, 4433 + 6270, 4433);
    out[6] = Ops::MultiplyAdd(p1312, 4433, 4433 - 15137);

    // Odd part: z5 spread over zC and zD, each z over its two inputs.
    constexpr int16_t z5 = 9633, zA = -7373, zB = -20995, zC = -16069, zD = -3196;
    const auto p54 = Ops::PairOf(tmp5, tmp4), p76 = Ops::PairOf(tmp7, tmp6);
    out[7] = Ops::MultiplyAdd(p54, z5, 2446 + zA + zC + z5) + Ops::MultiplyAdd(p76, zA + z5, zC + z5);
    out[5] = Ops::MultiplyAdd(p54, 16819 + zB + zD + z5, z5) + Ops::MultiplyAdd(p76, zD + z5, zB + z5);
    out[3] = Ops::MultiplyAdd(p54, zB + z5, zC + z5) + Ops::MultiplyAdd(p76, z5, 25172 + zB + zC + z5);
    out[1] = Ops::MultiplyAdd(p54, zD + z5, zA + z5) + Ops::MultiplyAdd(p76, 12299 + zA + zD + z5, z5);
}

void DctQuantFwd8x8Scalar(const uint8_t* in, ptrdiff_t stride, const uint16_t* quant, int16_t* out);
void DctQuantFwd8x8Sse2(const uint8_t* in, ptrdiff_t stride, const uint16_t* quant, int16_t* out);
void DctQuantFwd8x8Avx2(const uint8_t* in, ptrdiff_t stride, const uint16_t* quant, int16_t* out);

}  // namespace platform::imaging
