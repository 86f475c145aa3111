#pragma once
// Dequantisation, inverse DCT and level shift of one JPEG block into 8-bit
// samples with saturation: the accurate integer transform (the separable
// Loeffler-Ligtenberg-Moschytz factorisation with 13-bit constants and two
// extra bits between the passes) that reference decoders use by default, so
// that its samples are theirs exactly.
#include <cstddef>
#include <cstdint>

#include "KernelChoice.h"

namespace platform::imaging {

// block: 64 coefficients, natural order; quant: the 64 quantisation steps,
// natural order; out: 8 rows of 8 samples, stride bytes apart.
using IdctKernel = void (*)(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride);

// The set's kernel; the scalar one for a set this build or processor lacks.
IdctKernel DctQuantInv8x8Kernel(KernelSet set);

// Transforms with the kernel of ChosenKernelSet().
void DctQuantInv8x8(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride);

}  // namespace platform::imaging
