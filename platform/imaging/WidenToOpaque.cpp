#include "WidenToOpaque.h"

#include "WidenToOpaqueKernels.h"

namespace platform::imaging {
namespace {

#if STROBIX_IMAGING_AVX2
constexpr OpaqueWideningKernel kVectorKernel = WidenToOpaqueAvx2;
#else
constexpr OpaqueWideningKernel kVectorKernel = WidenToOpaqueScalar;
#endif

}  // namespace

OpaqueWideningKernel WidenToOpaqueKernel(KernelSet set)
{
    return set == KernelSet::Vector && VectorKernelsAvailable() ? kVectorKernel : WidenToOpaqueScalar;
}

void WidenToOpaque(const uint8_t* in, uint8_t* out, size_t pixels)
{
    static const OpaqueWideningKernel chosen = WidenToOpaqueKernel(ChosenKernelSet());
    chosen(in, out, pixels);
}

}  // namespace platform::imaging
