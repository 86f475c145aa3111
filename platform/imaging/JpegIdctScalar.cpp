// The plain version of the inverse DCT, in unsigned 32-bit (modular)
// arithmetic as the vector versions' lanes. Each pass transforms all eight
// columns (then all eight rows) at once on rows of eight values, written as
// short loops that the compiler turns into vector code of the target's
// baseline instructions; a transposition between the passes and one after
// them bring the values into place. A block of the DC term alone is flat
// and skips the transform.
#include <algorithm>
#include <cstring>

#include "JpegIdctKernels.h"

namespace platform::imaging {
namespace {

// Eight 32-bit values with the operators the shared transform uses, each
// applied to all eight.
struct Row {
    uint32_t v[8];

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
            r.v[i] = v[i] * static_cast<uint32_t>(c);
        return r;
    }
};

// Each value rounded and shifted down by bits, as a signed number.
void Descale(Row& row, int bits)
{
    for (uint32_t& value : row.v)
        value = static_cast<uint32_t>(static_cast<int32_t>(value + (1u << (bits - 1))) >> bits);
}

void Transpose(const Row in[8], Row out[8])
{
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            out[i].v[j] = in[j].v[i];
}

uint8_t Saturate(int32_t value)
{
    return static_cast<uint8_t>(std::clamp(value + 128, 0, 255));
}

bool OnlyDc(const int16_t* block)
{
    uint64_t words[16];
    std::memcpy(words, block, sizeof words);
    uint64_t any = words[0] & ~uint64_t{0xFFFF};
    for (int i = 1; i < 16; ++i)
        any |= words[i];
    return any == 0;
}

// The block of the DC term alone: every sample is the transform's value at
// any position, the DC term times the steps of both passes' scale.
void StoreFlat(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride)
{
    const uint32_t column = static_cast<uint32_t>(block[0] * int32_t{quant[0]}) << kIdctPassBits;
    const uint8_t sample = Saturate(static_cast<int32_t>(column + 16u) >> 5);
    for (int row = 0; row < 8; ++row)
        std::memset(out + row * stride, sample, 8);
}

}  // namespace

void DctQuantInv8x8Scalar(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride)
{
    if (OnlyDc(block)) {
        StoreFlat(block, quant, out, stride);
        return;
    }
    Row rows[8], result[8];
    for (int row = 0; row < 8; ++row)
        for (int i = 0; i < 8; ++i)
            rows[row].v[i] = static_cast<uint32_t>(block[row * 8 + i] * int32_t{quant[row * 8 + i]});
    // Columns: the rows' values are the eight columns side by side.
    InverseTransform8(rows, result);
    for (Row& row : result)
        Descale(row, kIdctConstBits - kIdctPassBits);
    Transpose(result, rows);
    // Rows, in the same way on the transposed block.
    InverseTransform8(rows, result);
    for (Row& row : result)
        Descale(row, kIdctConstBits + kIdctPassBits + 3);
    Transpose(result, rows);
    for (int row = 0; row < 8; ++row) {
        uint8_t samples[8];
        for (int i = 0; i < 8; ++i)
            samples[i] = Saturate(static_cast<int32_t>(rows[row].v[i]));
        std::memcpy(out + row * stride, samples, 8);
    }
}

}  // namespace platform::imaging
