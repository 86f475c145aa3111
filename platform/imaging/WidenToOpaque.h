#pragma once
// Pixels of three 8-bit channels widened to four, in the same channel order
// with an opaque (0xFF) fourth byte: B, G, R to B, G, R, A and R, G, B to
// R, G, B, A. Every 24-bit frame takes this step on its way to the display.
#include <cstddef>
#include <cstdint>

#include "KernelChoice.h"

namespace platform::imaging {

// Reads 3 x pixels bytes from in and writes 4 x pixels bytes to out; neither
// more. in and out must not overlap.
using OpaqueWideningKernel = void (*)(const uint8_t* in, uint8_t* out, size_t pixels);

// The set's kernel; the scalar one for a set this build or processor lacks.
OpaqueWideningKernel WidenToOpaqueKernel(KernelSet set);

// Widens with the kernel of ChosenKernelSet().
void WidenToOpaque(const uint8_t* in, uint8_t* out, size_t pixels);

}  // namespace platform::imaging
