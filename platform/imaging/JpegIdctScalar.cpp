// The plain version of the inverse DCT: columns first into a workspace, then
// rows into samples, on unsigned 32-bit values (modular, as the vector
// version's lanes). Columns and rows whose AC terms are all zero are flat
// and skip the transform.
#include <algorithm>

#include "JpegIdctKernels.h"

namespace platform::imaging {
namespace {

// Unsigned 32-bit arithmetic with the operators the shared transform uses.
struct Word {
    uint32_t v;
    Word operator+(Word o) const { return {v + o.v}; }
    Word operator-(Word o) const { return {v - o.v}; }
    Word operator*(int32_t c) const { return {v * static_cast<uint32_t>(c)}; }
};

int32_t Descale(Word value, int bits)
{
    return static_cast<int32_t>(value.v + (1u << (bits - 1))) >> bits;
}

uint8_t Saturate(int32_t value)
{
    return static_cast<uint8_t>(std::clamp(value + 128, 0, 255));
}

}  // namespace

void DctQuantInv8x8Scalar(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride)
{
    int32_t work[64];
    for (int column = 0; column < 8; ++column) {
        Word in[8];
        bool acZero = true;
        for (int row = 0; row < 8; ++row) {
            in[row] = {static_cast<uint32_t>(block[row * 8 + column] * int32_t{quant[row * 8 + column]})};
            acZero = acZero && (row == 0 || in[row].v == 0);
        }
        if (acZero) {
            const int32_t flat = static_cast<int32_t>(in[0].v << kIdctPassBits);
            for (int row = 0; row < 8; ++row)
                work[row * 8 + column] = flat;
            continue;
        }
        Word result[8];
        InverseTransform8(in, result);
        for (int row = 0; row < 8; ++row)
            work[row * 8 + column] = Descale(result[row], kIdctConstBits - kIdctPassBits);
    }
    for (int row = 0; row < 8; ++row) {
        const int32_t* line = work + row * 8;
        uint8_t* samples = out + row * stride;
        Word in[8];
        bool acZero = true;
        for (int i = 0; i < 8; ++i) {
            in[i] = {static_cast<uint32_t>(line[i])};
            acZero = acZero && (i == 0 || line[i] == 0);
        }
        if (acZero) {
            std::fill_n(samples, 8, Saturate(Descale(in[0], kIdctPassBits + 3)));
            continue;
        }
        Word result[8];
        InverseTransform8(in, result);
        for (int i = 0; i < 8; ++i)
            samples[i] = Saturate(Descale(result[i], kIdctConstBits + kIdctPassBits + 3));
    }
}

}  // namespace platform::imaging
