#include "InverseWavelet.h"

#include "InverseWaveletKernels.h"

namespace platform::imaging {
namespace {

constexpr InverseWaveletKernels kScalar = {InverseRows53Scalar, InverseColumns53Scalar,
                                           InverseRows97Scalar, InverseColumns97Scalar};
#if STROBIX_IMAGING_AVX2
constexpr InverseWaveletKernels kVector = {InverseRows53Avx2, InverseColumns53Avx2, InverseRows97Avx2,
                                           InverseColumns97Avx2};
#else
constexpr InverseWaveletKernels kVector = kScalar;
#endif

}  // namespace

const InverseWaveletKernels& InverseWaveletKernelsFor(KernelSet set)
{
    return set == KernelSet::Vector && VectorKernelsAvailable() ? kVector : kScalar;
}

const InverseWaveletKernels& ChosenInverseWaveletKernels()
{
    static const InverseWaveletKernels& chosen = InverseWaveletKernelsFor(ChosenKernelSet());
    return chosen;
}

}  // namespace platform::imaging
