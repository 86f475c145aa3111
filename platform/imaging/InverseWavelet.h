#pragma once
// One level of the JPEG 2000 inverse wavelet transform on a region of a
// plane: the reversible 5/3 filter on integers and the irreversible 9/7
// filter on floats, each as a row step and a column step. On entry each row
// (row step) or each column (column step) holds its low-pass coefficients
// first and its high-pass ones after them; on return it holds the
// interleaved samples. oddStart tells that the first sample of the region
// sits at an odd position of the canvas (it is then a high-pass one).
// Borders use the symmetric extension of the standard.
#include <cstddef>
#include <cstdint>

#include "KernelChoice.h"

namespace platform::imaging {

// Columns are lifted in strips of this many, so that a strip's rows stay in
// the cache.
constexpr size_t kWaveletStripWidth = 64;

// The scratch values a step needs: width for the row step, a strip of
// columns for the column step.
inline size_t InverseWaveletScratchValues(size_t width, size_t height)
{
    return width > kWaveletStripWidth * height ? width : kWaveletStripWidth * height;
}

struct InverseWaveletKernels {
    void (*rows53)(int32_t* plane, size_t stride, size_t width, size_t height, bool oddStart,
                   int32_t* scratch);
    void (*columns53)(int32_t* plane, size_t stride, size_t width, size_t height, bool oddStart,
                      int32_t* scratch);
    void (*rows97)(float* plane, size_t stride, size_t width, size_t height, bool oddStart,
                   float* scratch);
    void (*columns97)(float* plane, size_t stride, size_t width, size_t height, bool oddStart,
                      float* scratch);
};

// The set's kernels; the scalar ones for a set this build or processor lacks.
const InverseWaveletKernels& InverseWaveletKernelsFor(KernelSet set);

// The kernels of ChosenKernelSet().
const InverseWaveletKernels& ChosenInverseWaveletKernels();

}  // namespace platform::imaging
