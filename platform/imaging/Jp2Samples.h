#pragma once
// The last steps of JPEG 2000 decoding on rows of component samples: the
// inverse colour transforms (reversible RCT on integers, irreversible ICT on
// floats) and the conversion to 8-bit samples: the level shift by half the
// component's range, saturation to its precision and scaling to 8 bits,
// written every step bytes so that channels land in any order.
#include <cstddef>
#include <cstdint>

#include "KernelChoice.h"

namespace platform::imaging {

struct Jp2SampleKernels {
    // Y, U, V rows to R, G, B in place.
    void (*inverseRct)(int32_t* c0, int32_t* c1, int32_t* c2, size_t count);
    // Y, Cb, Cr rows to R, G, B in place.
    void (*inverseIct)(float* c0, float* c1, float* c2, size_t count);
    // precision is 1 to 16 bits; floats are rounded to the nearest integer.
    void (*toBytes)(const int32_t* in, size_t count, unsigned precision, uint8_t* out, size_t step);
    void (*floatsToBytes)(const float* in, size_t count, unsigned precision, uint8_t* out,
                          size_t step);
    // The common case in one step: the inverse colour transform of three
    // 8-bit components, level shift, saturation, and B, G, R pixels.
    void (*rctToBgr)(const int32_t* c0, const int32_t* c1, const int32_t* c2, size_t count, uint8_t* out);
    void (*ictToBgr)(const float* c0, const float* c1, const float* c2, size_t count, uint8_t* out);
};

const Jp2SampleKernels& Jp2SampleKernelsFor(KernelSet set);
const Jp2SampleKernels& ChosenJp2SampleKernels();

}  // namespace platform::imaging
