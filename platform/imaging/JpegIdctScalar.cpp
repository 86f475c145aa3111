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
        const int16_t* in = block + column;
        const uint16_t* steps = quant + column;
        if ((in[8] | in[16] | in[24] | in[32] | in[40] | in[48] | in[56]) == 0) {
            const auto flat = static_cast<int32_t>(static_cast<uint32_t>(in[0] * int32_t{steps[0]}) << kIdctPassBits);
            for (int row = 0; row < 8; ++row)
                work[row * 8 + column] = flat;
            continue;
        }
        Word d[8];
        for (int row = 0; row < 8; ++row)
            d[row] = {static_cast<uint32_t>(in[row * 8] * int32_t{steps[row * 8]})};
        Word result[8];
        InverseTransform8(d, result);
        for (int row = 0; row < 8; ++row)
            work[row * 8 + column] = Descale(result[row], kIdctConstBits - kIdctPassBits);
    }
    for (int row = 0; row < 8; ++row) {
        const int32_t* line = work + row * 8;
        uint8_t* samples = out + row * stride;
        if ((line[1] | line[2] | line[3] | line[4] | line[5] | line[6] | line[7]) == 0) {
            std::fill_n(samples, 8, Saturate(Descale({static_cast<uint32_t>(line[0])}, kIdctPassBits + 3)));
            continue;
        }
        Word d[8];
        for (int i = 0; i < 8; ++i)
            d[i] = {static_cast<uint32_t>(line[i])};
        Word result[8];
        InverseTransform8(d, result);
        for (int i = 0; i < 8; ++i)
            samples[i] = Saturate(Descale(result[i], kIdctConstBits + kIdctPassBits + 3));
    }
}

}  // namespace platform::imaging
