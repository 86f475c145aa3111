// The plain version of the BGRX to YUV 4:2:0 kernel, one 2x2 block at a time.
#include "BgrxToYuv420Kernels.h"

namespace platform::imaging {
namespace {

// Rounds by adding half of 2^15 in the bias. White gives (28141 * 255 + 540672) >> 15 = 235, and
// black gives 540672 >> 15 = 16.
uint8_t Luma(const uint8_t* pixel)
{
    return static_cast<uint8_t>((kYBlue * pixel[0] + kYGreen * pixel[1] + kYRed * pixel[2] + kLumaBias) >> kLumaShift);
}

// Takes sums of four pixels, hence the shift of 17. For grey, the weights cancel, leaving (128 <<
// 17 plus the rounding half) >> 17 = 128.
uint8_t Chroma(int16_t blueWeight, int16_t greenWeight, int16_t redWeight, int blue, int green, int red)
{
    return static_cast<uint8_t>((blueWeight * blue + greenWeight * green + redWeight * red + kChromaBias) >>
                                kChromaShift);
}

}  // namespace

// Each step reads pixels x and x + 1 of both rows (4 bytes each, byte 3 unused), so width must be
// even.
void BgrxRowPairScalar(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* yTop, uint8_t* yBottom,
                       uint8_t* u, uint8_t* v)
{
    for (int x = 0; x < width; x += 2) {
        const uint8_t* a = top + 4 * x;
        const uint8_t* b = bottom + 4 * x;
        yTop[x] = Luma(a);
        yTop[x + 1] = Luma(a + 4);
        yBottom[x] = Luma(b);
        yBottom[x + 1] = Luma(b + 4);
        const int blue = a[0] + a[4] + b[0] + b[4];
        const int green = a[1] + a[5] + b[1] + b[5];
        const int red = a[2] + a[6] + b[2] + b[6];
        u[x / 2] = Chroma(kUBlue, kUGreen, kURed, blue, green, red);
        v[x / 2] = Chroma(kVBlue, kVGreen, kVRed, blue, green, red);
    }
}

}  // namespace platform::imaging
