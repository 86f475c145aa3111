#include "Jp2Samples.h"

#include "Jp2SamplesKernels.h"

namespace platform::imaging {
namespace {

constexpr Jp2SampleKernels kScalar = {InverseRctScalar, InverseIctScalar, ToBytesScalar,
                                      FloatsToBytesScalar};

}  // namespace

const Jp2SampleKernels& Jp2SampleKernelsFor(KernelSet)
{
    return kScalar;
}

const Jp2SampleKernels& ChosenJp2SampleKernels()
{
    static const Jp2SampleKernels& chosen = Jp2SampleKernelsFor(ChosenKernelSet());
    return chosen;
}

}  // namespace platform::imaging
