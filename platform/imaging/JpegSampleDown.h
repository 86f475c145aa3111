#pragma once
// 2:1 chroma down-sampling of JPEG encoder rows: box averages with the
// alternating rounding of the reference encoders (so that no bias builds up
// across a row). in rows hold 2 x width samples, out rows width.
#include <cstdint>

#include "KernelChoice.h"

namespace platform::imaging {

// Each row has vector versions: the set's kernel (the scalar one for a set
// this build or processor lacks), and the entry point that uses the kernel
// of ChosenKernelSet().
using H2V1DownKernel = void (*)(const uint8_t* in, int width, uint8_t* out);
using H2V2DownKernel = void (*)(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* out);
H2V1DownKernel SampleDownH2V1Kernel(KernelSet set);
H2V2DownKernel SampleDownH2V2Kernel(KernelSet set);
void SampleDownH2V1Row(const uint8_t* in, int width, uint8_t* out);
void SampleDownH2V2Row(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* out);

}  // namespace platform::imaging
