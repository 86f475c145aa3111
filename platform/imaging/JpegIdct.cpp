#include "JpegIdct.h"

#include "JpegIdctKernels.h"

namespace platform::imaging {
namespace {

#if STROBIX_IMAGING_AVX2
constexpr IdctKernel kVectorKernel = DctQuantInv8x8Avx2;
#else
constexpr IdctKernel kVectorKernel = DctQuantInv8x8Scalar;
#endif

}  // namespace

IdctKernel DctQuantInv8x8Kernel(KernelSet set)
{
    return set == KernelSet::Vector && VectorKernelsAvailable() ? kVectorKernel : DctQuantInv8x8Scalar;
}

void DctQuantInv8x8(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride)
{
    static const IdctKernel chosen = DctQuantInv8x8Kernel(ChosenKernelSet());
    chosen(block, quant, out, stride);
}

}  // namespace platform::imaging
