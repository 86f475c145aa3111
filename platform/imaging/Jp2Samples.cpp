/*
 * Holds one table of the six JPEG 2000 sample kernels for each instruction set: scalar everywhere,
 * plus SSE2 and AVX2 on x86. Callers get either the table for a given KernelSet or the table for
 * the set ChosenKernelSet reports.
 */
#include "Jp2Samples.h"

#include "Jp2SamplesKernels.h"

namespace platform::imaging {
namespace {

// The initialisers bind to the fields by position. Every field has a different function type, so a
// misordered entry fails to compile.
constexpr Jp2SampleKernels kScalar = {InverseRctScalar, InverseIctScalar, ToBytesScalar,
                                      FloatsToBytesScalar, RctToBgrScalar,   IctToBgrScalar};
#if STROBIX_IMAGING_X86
constexpr Jp2SampleKernels kSse2 = {InverseRctSse2,    InverseIctSse2, ToBytesSse2,
                                    FloatsToBytesSse2, RctToBgrSse2,   IctToBgrSse2};
constexpr Jp2SampleKernels kAvx2 = {InverseRctAvx2,    InverseIctAvx2, ToBytesAvx2,
                                    FloatsToBytesAvx2, RctToBgrAvx2,   IctToBgrAvx2};
#endif
constexpr KernelVersions<const Jp2SampleKernels*> kVersions = STROBIX_KERNEL_VERSIONS(&kScalar, &kSse2, &kAvx2);

}  // namespace

const Jp2SampleKernels& Jp2SampleKernelsFor(KernelSet set)
{
    return *kVersions.For(set);
}

const Jp2SampleKernels& ChosenJp2SampleKernels()
{
    // The function-local static is initialised once, on the first call, and C++ makes that first
    // initialisation thread-safe; every later call returns the same table.
    static const Jp2SampleKernels& chosen = Jp2SampleKernelsFor(ChosenKernelSet());
    return chosen;
}

}  // namespace platform::imaging
