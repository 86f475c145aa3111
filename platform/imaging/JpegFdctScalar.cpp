// The plain version of the forward DCT: rows first into values scaled by
// 2^2, then columns; the result is 8 times the true transform, which the
// quantisation divides out with rounding to nearest. Each pass transforms
// all eight rows (then all eight columns) at once on rows of eight values
// side by side, written as short loops that the compiler turns into vector
// code of the target's baseline instructions.
#include "JpegFdctKernels.h"

namespace platform::imaging {
namespace {

// Eight 32-bit values with the operators the shared transform uses, each
// applied to all eight.
struct Row {
    int32_t v[8];

    Row operator+(const Row& o) const
    {
        Row r;
        for (int i = 0; i < 8; ++i)
            r.v[i] = v[i] + o.v[i];
        return r;
    }
    Row operator-(const Row& o) const
    {
        Row r;
        for (int i = 0; i < 8; ++i)
            r.v[i] = v[i] - o.v[i];
        return r;
    }
    Row operator*(int32_t c) const
    {
        Row r;
        for (int i = 0; i < 8; ++i)
            r.v[i] = v[i] * c;
        return r;
    }
};

void Transpose(const Row in[8], Row out[8])
{
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            out[i].v[j] = in[j].v[i];
}

int32_t Descale(int32_t value, int bits)
{
    return (value + (1 << (bits - 1))) >> bits;
}

// After the row pass, frequencies 0 and 4 come at the input's scale and
// are shifted up; the others are descaled from the constants' scale.
void ScaleRowPass(Row frequencies[8])
{
    for (int u = 0; u < 8; ++u)
        for (int32_t& value : frequencies[u].v)
            value = u % 4 == 0 ? value * (1 << kFdctPassBits) : Descale(value, kFdctConstBits - kFdctPassBits);
}

// After the column pass, every frequency is descaled to 8 times the
// transform.
void ScaleColumnPass(Row frequencies[8])
{
    for (int v = 0; v < 8; ++v)
        for (int32_t& value : frequencies[v].v)
            value = Descale(value, v % 4 == 0 ? kFdctPassBits : kFdctConstBits + kFdctPassBits);
}

// round(value / divisor), halves away from zero. The division is in single
// precision, exact here: the magnitude stays below 2^21 (8 times a
// transform of 8-bit samples, plus half of a divisor below 2^19), so that
// both operands are exact and the quotient, correctly rounded, lies closer
// to its true value than the 1 / divisor between a quotient below an
// integer and that integer.
int16_t Quantise(int32_t value, int32_t divisor)
{
    const int32_t sign = value >> 31;
    const int32_t magnitude = (value ^ sign) - sign + (divisor >> 1);
    const auto quotient = static_cast<int32_t>(static_cast<float>(magnitude) / static_cast<float>(divisor));
    return static_cast<int16_t>((quotient ^ sign) - sign);
}

}  // namespace

// Flattened, so that the transform is inlined in both passes.
[[gnu::flatten]] void DctQuantFwd8x8Scalar(const uint8_t* in, ptrdiff_t stride, const uint16_t* quant, int16_t* out)
{
    Row samples[8], rows[8], frequencies[8];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            samples[y].v[x] = in[y * stride + x] - 128;
    // Rows: transposed, the rows' samples lie side by side.
    Transpose(samples, rows);
    ForwardTransform8(rows, frequencies);
    ScaleRowPass(frequencies);
    // Columns: transposed back, the columns' values lie side by side.
    Transpose(frequencies, rows);
    ForwardTransform8(rows, frequencies);
    ScaleColumnPass(frequencies);
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u)
            out[v * 8 + u] = Quantise(frequencies[v].v[u], int32_t{quant[v * 8 + u]} * 8);
}

}  // namespace platform::imaging
