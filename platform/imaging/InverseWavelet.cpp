/*
 * Keeps one table of inverse wavelet kernels per kernel set and returns either the table for a
 * given set or the table for ChosenKernelSet(). The scalar table is always defined; the SSE2 and
 * AVX2 tables are defined only where STROBIX_IMAGING_X86 is set.
 */
#include "InverseWavelet.h"

#include "InverseWaveletKernels.h"

namespace platform::imaging {
namespace {

constexpr InverseWaveletKernels kScalar = {InverseRows53Scalar, InverseColumns53Scalar,
                                           InverseRows97Scalar, InverseColumns97Scalar};
#if STROBIX_IMAGING_X86
constexpr InverseWaveletKernels kSse2 = {InverseRows53Sse2, InverseColumns53Sse2, InverseRows97Sse2,
                                         InverseColumns97Sse2};
constexpr InverseWaveletKernels kAvx2 = {InverseRows53Avx2, InverseColumns53Avx2, InverseRows97Avx2,
                                         InverseColumns97Avx2};
#endif
constexpr KernelVersions<const InverseWaveletKernels*> kVersions = STROBIX_KERNEL_VERSIONS(&kScalar, &kSse2, &kAvx2);

}  // namespace

const InverseWaveletKernels& InverseWaveletKernelsFor(KernelSet set)
{
    return *kVersions.For(set);
}

const InverseWaveletKernels& ChosenInverseWaveletKernels()
{
    // The reference is bound on the first call only, so ChosenKernelSet is consulted once and
    // later calls return the same table.
    static const InverseWaveletKernels& chosen = InverseWaveletKernelsFor(ChosenKernelSet());
    return chosen;
}

}  // namespace platform::imaging
