#pragma once
// The versions of the inverse DCT kernel (JpegIdct.h) and the transform they
// share. All work in 32-bit modular arithmetic (the plain version on
// unsigned values, the vector versions in 32-bit lanes), so they give the
// same samples for every input; no coefficient of a valid file comes near
// the range where the arithmetic wraps.
#include <cstddef>
#include <cstdint>

namespace platform::imaging {

constexpr int kIdctConstBits = 13;
constexpr int kIdctPassBits = 2;

// The last step of the inverse transform: the even part's four sums and the
// odd part's four terms into the eight outputs.
template <typename V>
inline void CombineParts(V tmp10, V tmp11, V tmp12, V tmp13, V o0, V o1, V o2, V o3, V out[8])
{
    out[0] = tmp10 + o3;
    out[7] = tmp10 - o3;
    out[1] = tmp11 + o2;
    out[6] = tmp11 - o2;
    out[2] = tmp12 + o1;
    out[5] = tmp12 - o1;
    out[3] = tmp13 + o0;
    out[4] = tmp13 - o0;
}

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

    CombineParts(tmp10, tmp11, tmp12, tmp13, o0, o1, o2, o3, out);
}

// The same transform with its products grouped by the inputs they weigh
// (the same sums, term for term), so that each pair of 16-bit inputs meets
// a pair of 16-bit constants in one word multiply-add. Exact while every
// input lies within -2^14 ... 2^14 - 1: the sums of two inputs the odd part
// pairs then fit 16 bits too, and no 32-bit sum can wrap. The blocks of
// conforming files stay far inside; the vector versions check each pass's
// inputs and take InverseTransform8 for a block that leaves the range.
// Ops gives the inputs' type (Input, with +), the outputs' (Output, with +
// and -), the pairing of two inputs' words (PairOf) and the multiply-add of
// pairs by two constants into outputs (MultiplyAdd).
template <typename Ops>
inline void PairedTransform8(const typename Ops::Input in[8], typename Ops::Output out[8])
{
    constexpr int16_t kOne = 1 << kIdctConstBits;
    // Even part.
    const auto p04 = Ops::PairOf(in[0], in[4]), p26 = Ops::PairOf(in[2], in[6]);
    const auto tmp0 = Ops::MultiplyAdd(p04, kOne, kOne);
    const auto tmp1 = Ops::MultiplyAdd(p04, kOne, -kOne);
    const auto tmp2 = Ops::MultiplyAdd(p26, 4433, 4433 - 15137);
    const auto tmp3 = Ops::MultiplyAdd(p26, 4433 + 6270, 4433);
    const auto tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3, tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;

    // Odd part: z5 spread over the sums in7 + in3 and in5 + in1.
    const auto sums = Ops::PairOf(in[7] + in[3], in[5] + in[1]);
    const auto z3 = Ops::MultiplyAdd(sums, 9633 - 16069, 9633);
    const auto z4 = Ops::MultiplyAdd(sums, 9633, 9633 - 3196);
    const auto p71 = Ops::PairOf(in[7], in[1]), p53 = Ops::PairOf(in[5], in[3]);
    const auto o0 = Ops::MultiplyAdd(p71, 2446 - 7373, -7373) + z3;
    const auto o3 = Ops::MultiplyAdd(p71, -7373, 12299 - 7373) + z4;
    const auto o1 = Ops::MultiplyAdd(p53, 16819 - 20995, -20995) + z4;
    const auto o2 = Ops::MultiplyAdd(p53, -20995, 25172 - 20995) + z3;

    CombineParts(tmp10, tmp11, tmp12, tmp13, o0, o1, o2, o3, out);
}

void DctQuantInv8x8Scalar(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride);
void DctQuantInv8x8Sse2(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride);
void DctQuantInv8x8Avx2(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride);

}  // namespace platform::imaging
