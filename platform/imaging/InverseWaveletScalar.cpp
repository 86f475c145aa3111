// The plain versions of the inverse wavelet kernels.
#include "InverseWaveletKernels.h"
#include "InverseWaveletSteps.h"

namespace platform::imaging {

// Copies each row into scratch, lifts its low and high halves there, and writes them back
// interleaved, so scratch must hold width values. A row of one sample is only halved, and only
// when oddStart is set.
void InverseRows53Scalar(int32_t* plane, size_t stride, size_t width, size_t height, bool oddStart,
                         int32_t* scratch)
{
    wavelet::Rows<wavelet::Filter53>(plane, stride, width, height, oddStart, scratch);
}

// Copies strips of up to kWaveletStripWidth columns into scratch, lifts each strip as a whole, and
// copies it back interleaved, so scratch needs strip width times height values.
void InverseColumns53Scalar(int32_t* plane, size_t stride, size_t width, size_t height,
                            bool oddStart, int32_t* scratch)
{
    wavelet::Columns<wavelet::Filter53>(plane, stride, width, height, oddStart, scratch);
}

void InverseRows97Scalar(float* plane, size_t stride, size_t width, size_t height, bool oddStart,
                         float* scratch)
{
    wavelet::Rows<wavelet::Filter97>(plane, stride, width, height, oddStart, scratch);
}

void InverseColumns97Scalar(float* plane, size_t stride, size_t width, size_t height,
                            bool oddStart, float* scratch)
{
    wavelet::Columns<wavelet::Filter97>(plane, stride, width, height, oddStart, scratch);
}

}  // namespace platform::imaging
