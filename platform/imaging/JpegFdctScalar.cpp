// The plain version of the forward DCT: rows first into a workspace scaled
// by 2^2, then columns; the result is 8 times the true transform, which the
// quantisation divides out with rounding to nearest.
#include "JpegFdctKernels.h"

namespace platform::imaging {
namespace {

int32_t Descale(int32_t value, int bits)
{
    return (value + (1 << (bits - 1))) >> bits;
}

int16_t Quantise(int32_t value, int32_t divisor)
{
    const int32_t magnitude = ((value < 0 ? -value : value) + (divisor >> 1)) / divisor;
    return static_cast<int16_t>(value < 0 ? -magnitude : magnitude);
}

}  // namespace

void DctQuantFwd8x8Scalar(const uint8_t* in, ptrdiff_t stride, const uint16_t* quant, int16_t* out)
{
    int32_t work[64];
    for (int row = 0; row < 8; ++row) {
        int32_t d[8], t[8];
        for (int x = 0; x < 8; ++x)
            d[x] = in[row * stride + x] - 128;
        ForwardTransform8(d, t);
        for (int u = 0; u < 8; ++u)
            work[row * 8 + u] = u % 4 == 0 ? t[u] * (1 << kFdctPassBits) : Descale(t[u], kFdctConstBits - kFdctPassBits);
    }
    for (int u = 0; u < 8; ++u) {
        int32_t d[8], t[8];
        for (int y = 0; y < 8; ++y)
            d[y] = work[y * 8 + u];
        ForwardTransform8(d, t);
        for (int v = 0; v < 8; ++v) {
            const int32_t coefficient = Descale(t[v], v % 4 == 0 ? kFdctPassBits : kFdctConstBits + kFdctPassBits);
            out[v * 8 + u] = Quantise(coefficient, int32_t{quant[v * 8 + u]} * 8);
        }
    }
}

}  // namespace platform::imaging
