/*
 * Binds the widening entry points to a scalar, SSE2 or AVX2 kernel.
 */
#include "WidenToOpaque.h"

#include "WidenToOpaqueKernels.h"

namespace platform::imaging {
namespace {

// Without the vector kernels, every slot holds the scalar one.
constexpr KernelVersions<OpaqueWideningKernel> kVersions =
    STROBIX_KERNEL_VERSIONS(WidenToOpaqueScalar, WidenToOpaqueSse2, WidenToOpaqueAvx2);

}  // namespace

OpaqueWideningKernel WidenToOpaqueKernel(KernelSet set)
{
    return kVersions.For(set);
}

void WidenToOpaque(const uint8_t* in, uint8_t* out, size_t pixels)
{
    // Resolved once on the first call and reused afterwards.
    static const OpaqueWideningKernel chosen = WidenToOpaqueKernel(ChosenKernelSet());
    chosen(in, out, pixels);
}

}  // namespace platform::imaging
