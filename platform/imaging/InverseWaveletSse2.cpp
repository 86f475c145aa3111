// The SSE2 versions of the inverse wavelet kernels: the same lifting
// templates, built with -O3 for the x86-64 floor (this file alone), where the
// compiler turns the loops over a strip's rows into four-lane vector code.
#include "InverseWaveletKernels.h"
#include "InverseWaveletSteps.h"

namespace platform::imaging {

void InverseRows53Sse2(int32_t* plane, size_t stride, size_t width, size_t height, bool oddStart,
                       int32_t* scratch)
{
    wavelet::Rows<wavelet::Filter53>(plane, stride, width, height, oddStart, scratch);
}

void InverseColumns53Sse2(int32_t* plane, size_t stride, size_t width, size_t height, bool oddStart,
                          int32_t* scratch)
{
    wavelet::Columns<wavelet::Filter53>(plane, stride, width, height, oddStart, scratch);
}

void InverseRows97Sse2(float* plane, size_t stride, size_t width, size_t height, bool oddStart,
                       float* scratch)
{
    wavelet::Rows<wavelet::Filter97>(plane, stride, width, height, oddStart, scratch);
}

void InverseColumns97Sse2(float* plane, size_t stride, size_t width, size_t height, bool oddStart,
                          float* scratch)
{
    wavelet::Columns<wavelet::Filter97>(plane, stride, width, height, oddStart, scratch);
}

}  // namespace platform::imaging
