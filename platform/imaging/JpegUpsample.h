#pragma once
// 2:1 chroma up-sampling of decoded JPEG sample rows with the triangle
// ("fancy") filter of the reference decoders: each output sample weighs its
// own input sample 3/4 and the nearer neighbour 1/4, with the alternating
// rounding they use so that the samples are theirs exactly. Edges repeat the
// last real sample. Rows of one or two samples are replicated instead, as
// those decoders do.
#include <cstdint>

#include "KernelChoice.h"

namespace platform::imaging {

// Each row has vector versions: the set's kernel (the scalar one for a set
// this build or processor lacks), and the entry point that uses the kernel
// of ChosenKernelSet().

// Horizontal: width input samples to 2 x width output samples.
using H2V1RowKernel = void (*)(const uint8_t* in, int width, uint8_t* out);
H2V1RowKernel SampleUpH2V1Kernel(KernelSet set);
void SampleUpH2V1Row(const uint8_t* in, int width, uint8_t* out);
// Horizontal and vertical: one output row from the input row it lies in
// (near) and the input row on its side (far: the row above for the upper
// output row of a pair, the row below for the lower), 2 x width samples.
using H2V2RowKernel = void (*)(const uint8_t* near, const uint8_t* far, int width, uint8_t* out);
H2V2RowKernel SampleUpH2V2Kernel(KernelSet set);
void SampleUpH2V2Row(const uint8_t* near, const uint8_t* far, int width, uint8_t* out);
// Vertical only: width samples; farAbove tells which output row of the
// pair this is (their rounding differs).
using H1V2RowKernel = void (*)(const uint8_t* near, const uint8_t* far, int width, bool farAbove, uint8_t* out);
H1V2RowKernel SampleUpH1V2Kernel(KernelSet set);
void SampleUpH1V2Row(const uint8_t* near, const uint8_t* far, int width, bool farAbove, uint8_t* out);

}  // namespace platform::imaging
