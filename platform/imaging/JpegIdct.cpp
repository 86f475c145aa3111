/*
 * Chooses among the scalar, SSE2 and AVX2 inverse DCT versions by kernel set, and sends
 * DctQuantInv8x8 through the version chosen for ChosenKernelSet().
 */
#include "JpegIdct.h"

#include "JpegIdctKernels.h"

namespace platform::imaging {
namespace {

constexpr KernelVersions<IdctKernel> kVersions =
    STROBIX_KERNEL_VERSIONS(DctQuantInv8x8Scalar, DctQuantInv8x8Sse2, DctQuantInv8x8Avx2);

}  // namespace

IdctKernel DctQuantInv8x8Kernel(KernelSet set)
{
    return kVersions.For(set);
}

void DctQuantInv8x8(const int16_t* block, const uint16_t* quant, uint8_t* out, ptrdiff_t stride)
{
    // A function-local static is initialised once, on the first call, so the set is chosen once
    // and later calls only go through the pointer.
    static const IdctKernel chosen = DctQuantInv8x8Kernel(ChosenKernelSet());
    chosen(block, quant, out, stride);
}

}  // namespace platform::imaging
