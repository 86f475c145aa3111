#include "InverseWavelet.h"

#include "InverseWaveletKernels.h"

namespace platform::imaging {
namespace {

constexpr InverseWaveletKernels kScalar = {InverseRows53Scalar, InverseColumns53Scalar,
                                           InverseRows97Scalar, InverseColumns97Scalar};

}  // namespace

const InverseWaveletKernels& InverseWaveletKernelsFor(KernelSet)
{
    return kScalar;
}

const InverseWaveletKernels& ChosenInverseWaveletKernels()
{
    static const InverseWaveletKernels& chosen = InverseWaveletKernelsFor(ChosenKernelSet());
    return chosen;
}

}  // namespace platform::imaging
