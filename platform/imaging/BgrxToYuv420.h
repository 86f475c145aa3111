#pragma once
// Colour conversion of 32-bit BGRX pictures (bytes blue, green, red, unused)
// to planar YUV 4:2:0, BT.601 limited range, as video decoders read it back:
// luma per pixel, chroma from the average of each 2x2 block.
#include <cstddef>
#include <cstdint>

#include "KernelChoice.h"

namespace platform::imaging {

// The source rows: topRow is the picture's top row; rowStep the bytes from
// one row to the row below it, negative for pictures stored bottom row first.
struct BgrxPicture {
    const uint8_t* topRow = nullptr;
    ptrdiff_t rowStep = 0;
    int width = 0;   // even
    int height = 0;  // an odd last row shares its chroma row with no other
};

// The three planes: y of width x height, u and v of width/2 x ceil(height/2).
struct Yuv420Planes {
    uint8_t* y = nullptr;
    uint8_t* u = nullptr;
    uint8_t* v = nullptr;
    ptrdiff_t yStride = 0;
    ptrdiff_t uStride = 0;
    ptrdiff_t vStride = 0;
};

// Converts two picture rows, top above bottom, of width pixels (even): both
// luma rows and the chroma row they share. top may equal bottom and yTop may
// equal yBottom (the lone last row of an odd height).
using BgrxRowPairKernel = void (*)(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* yTop,
                                   uint8_t* yBottom, uint8_t* u, uint8_t* v);

// The set's kernel; the scalar one for a set this build or processor lacks.
BgrxRowPairKernel BgrxToYuv420Kernel(KernelSet set);

// Converts the picture with the kernel of ChosenKernelSet().
void BgrxToYuv420(const BgrxPicture& picture, const Yuv420Planes& planes);
void BgrxToYuv420(const BgrxPicture& picture, const Yuv420Planes& planes, BgrxRowPairKernel kernel);

}  // namespace platform::imaging
