#pragma once
// Forward DCT and quantisation of one JPEG block of 8-bit samples: level
// shift, the accurate integer transform (the same factorisation as the
// inverse, JpegIdct.h) and division by the quantisation steps with rounding
// to nearest.
#include <cstddef>
#include <cstdint>

#include "KernelChoice.h"

namespace platform::imaging {

// in: 8 rows of 8 samples, stride bytes apart; quant: the 64 steps, natural
// order; out: 64 quantised coefficients, natural order.
using FdctKernel = void (*)(const uint8_t* in, ptrdiff_t stride, const uint16_t* quant, int16_t* out);

// The set's kernel; the scalar one for a set this build or processor lacks.
FdctKernel DctQuantFwd8x8Kernel(KernelSet set);

// Transforms with the kernel of ChosenKernelSet().
void DctQuantFwd8x8(const uint8_t* in, ptrdiff_t stride, const uint16_t* quant, int16_t* out);

}  // namespace platform::imaging
