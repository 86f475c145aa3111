/*
 * Maps a kernel set to the scalar, SSE2 or AVX2 forward DCT kernel, and runs the one for
 * ChosenKernelSet() through a cached function pointer.
 */
#include "JpegFdct.h"

#include "JpegFdctKernels.h"

namespace platform::imaging {
namespace {

constexpr KernelVersions<FdctKernel> kVersions =
    STROBIX_KERNEL_VERSIONS(DctQuantFwd8x8Scalar, DctQuantFwd8x8Sse2, DctQuantFwd8x8Avx2);

}  // namespace

FdctKernel DctQuantFwd8x8Kernel(KernelSet set)
{
    return kVersions.For(set);
}

void DctQuantFwd8x8(const uint8_t* in, ptrdiff_t stride, const uint16_t* quant, int16_t* out)
{
    // Initialised once, on the first call; later calls reuse this pointer without choosing again.
    static const FdctKernel chosen = DctQuantFwd8x8Kernel(ChosenKernelSet());
    chosen(in, stride, quant, out);
}

}  // namespace platform::imaging
