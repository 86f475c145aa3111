#include "WidenToOpaque.h"

#include "WidenToOpaqueKernels.h"

namespace platform::imaging {
namespace {

#if STROBIX_IMAGING_X86
constexpr KernelVersions<OpaqueWideningKernel> kVersions = {WidenToOpaqueScalar, WidenToOpaqueSse2, WidenToOpaqueAvx2};
#else
constexpr KernelVersions<OpaqueWideningKernel> kVersions = {WidenToOpaqueScalar, WidenToOpaqueScalar, WidenToOpaqueScalar};
#endif

}  // namespace

OpaqueWideningKernel WidenToOpaqueKernel(KernelSet set)
{
    return kVersions.For(set);
}

void WidenToOpaque(const uint8_t* in, uint8_t* out, size_t pixels)
{
    static const OpaqueWideningKernel chosen = WidenToOpaqueKernel(ChosenKernelSet());
    chosen(in, out, pixels);
}

}  // namespace platform::imaging
