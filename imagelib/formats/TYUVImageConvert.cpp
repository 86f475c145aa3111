// YUV 4:2:2 pairs and B, G, R, A pixels, in 8-bit fixed point with the
// studio-range equations: Y from 16 to 235, U and V centred on 128.
#include <algorithm>

#include "TYUVImage.h"

namespace {

// Where the four samples of a pair stand in each byte order.
struct PairLayout {
    // Offsets, 0 to 3, of each sample within one 4-byte pair; the pair's single U and V serve both
    // of its Y samples.
    unsigned y0, u, y1, v;
};

// Bytes stored as U, Y0, V, Y1.
constexpr PairLayout kUyvy = {1, 0, 3, 2};
// Bytes stored as Y0, U, Y1, V.
constexpr PairLayout kYuy2 = {0, 1, 2, 3};

// Returns false for any other type, and both converters then return without writing anything.
bool LayoutOf(TY_YUVTYPE type, PairLayout& layout)
{
    if (type != YUV_UYVY && type != YUV_YUY2)
        return false;
    layout = type == YUV_UYVY ? kUyvy : kYuy2;
    return true;
}

uint8_t Clamp(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Each channel is (298 (Y - 16) + k (chroma - 128) + 128) >> 8, with the offsets folded into one
// constant. With Y 16 and U, V 128, blue is 128 >> 8 = 0. With Y 235, blue is 65390 >> 8 = 255.
void ToPixel(int y, int u, int v, uint8_t* pixel)
{
    pixel[0] = Clamp((298 * y + 516 * u - 70688) >> 8);
    pixel[1] = Clamp((298 * y - 100 * u - 208 * v + 34784) >> 8);
    pixel[2] = Clamp((298 * y + 409 * v - 56992) >> 8);
    pixel[3] = 255;
}

// White gives (220 x 255 + 128) >> 8 = 219, plus 16 = 235. Black gives 16.
uint8_t Luma(const uint8_t* p)
{
    return static_cast<uint8_t>(((66 * p[2] + 129 * p[1] + 25 * p[0] + 128) >> 8) + 16);
}

}  // namespace

void TYUVImage::ConvertYUVtoBGRA(const uint8_t* source, unsigned sourceWidth, unsigned sourceRows,
                                 uint8_t* dest, unsigned destWidth, unsigned destRows) const
{
    PairLayout at;
    if (!LayoutOf(yuvType, at))
        return;
    const unsigned rows = std::min(sourceRows, destRows);
    // Only whole pairs are converted. With a width of 5, two pairs are written and the fifth pixel
    // of each destination row is left as it was.
    const unsigned pairs = std::min(sourceWidth, destWidth) / 2;
    for (unsigned row = 0; row < rows; ++row) {
        // The row index is widened to size_t before the multiply, so a large frame does not wrap
        // in 32-bit unsigned arithmetic.
        const uint8_t* in = source + size_t{row} * sourceWidth * 2;
        uint8_t* out = dest + size_t{row} * destWidth * 4;
        for (unsigned pair = 0; pair < pairs; ++pair, in += 4, out += 8) {
            ToPixel(in[at.y0], in[at.u], in[at.v], out);
            ToPixel(in[at.y1], in[at.u], in[at.v], out + 4);
        }
    }
}

void TYUVImage::ConvertBGRAtoYUV(uint8_t* dest, unsigned destWidth, unsigned destRows,
                                 const uint8_t* source, unsigned sourceWidth,
                                 unsigned sourceRows) const
{
    PairLayout at;
    if (!LayoutOf(yuvType, at))
        return;
    const unsigned rows = std::min(sourceRows, destRows);
    const unsigned pairs = std::min(sourceWidth, destWidth) / 2;
    for (unsigned row = 0; row < rows; ++row) {
        const uint8_t* in = source + size_t{row} * sourceWidth * 4;
        uint8_t* out = dest + size_t{row} * destWidth * 2;
        for (unsigned pair = 0; pair < pairs; ++pair, in += 8, out += 4) {
            const uint8_t* first = in;
            const uint8_t* second = in + 4;
            out[at.y0] = Luma(first);
            out[at.y1] = Luma(second);
            // Chroma is not averaged: U from the first pixel, V from the second.
            out[at.u] = static_cast<uint8_t>(
                ((112 * first[0] - 74 * first[1] - 38 * first[2] + 128) >> 8) + 128);
            out[at.v] = static_cast<uint8_t>(
                ((112 * second[2] - 94 * second[1] - 18 * second[0] + 128) >> 8) + 128);
        }
    }
}
