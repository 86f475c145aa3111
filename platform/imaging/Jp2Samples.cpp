#include "Jp2Samples.h"

#include "Jp2SamplesKernels.h"

namespace platform::imaging {
namespace {

constexpr Jp2SampleKernels kScalar = {InverseRctScalar, InverseIctScalar, ToBytesScalar,
                                      FloatsToBytesScalar, RctToBgrScalar,   IctToBgrScalar};
#if STROBIX_IMAGING_AVX2
constexpr Jp2SampleKernels kVector = {InverseRctAvx2, InverseIctAvx2, ToBytesAvx2,
                                      FloatsToBytesAvx2, RctToBgrAvx2,   IctToBgrAvx2};
#else
constexpr Jp2SampleKernels kVector = kScalar;
#endif

}  // namespace

const Jp2SampleKernels& Jp2SampleKernelsFor(KernelSet set)
{
    return set == KernelSet::Vector && VectorKernelsAvailable() ? kVector : kScalar;
}

const Jp2SampleKernels& ChosenJp2SampleKernels()
{
    static const Jp2SampleKernels& chosen = Jp2SampleKernelsFor(ChosenKernelSet());
    return chosen;
}

}  // namespace platform::imaging
