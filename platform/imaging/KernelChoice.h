#pragma once
// Which version of the imaging kernels runs: the plain scalar one, which
// always exists, or a vector one (SSE2, the x86-64 floor, or AVX2), where the
// processor can run it.
#include <vector>

namespace platform::imaging {

// Ordered from the plainest to the widest.
enum class KernelSet { Scalar, Sse2, Avx2 };

// True when this build has the set's kernels and the processor runs them.
bool KernelSetAvailable(KernelSet set);

// The widest set this build and processor run, Scalar at the least.
KernelSet WidestKernelSet();

// Every set this build and processor run, from Scalar up; and a set's name
// ("scalar", "sse2", "avx2").
std::vector<KernelSet> AvailableKernelSets();
const char* KernelSetName(KernelSet set);

// Picked once, on first use, for the whole run: the widest set available,
// unless the environment asks for less. STROBIX_SCALAR set to anything but ""
// or "0" forces Scalar; STROBIX_SSE2 so set caps the choice at Sse2.
KernelSet ChosenKernelSet();

// The version of a kernel for a set: the widest of the given versions that
// the set allows and this build and processor run. A build without a vector
// set passes the scalar version in its place: STROBIX_KERNEL_VERSIONS does
// that, so that the library's files name each version once.
template <typename Kernel>
struct KernelVersions {
    Kernel scalar;
    Kernel sse2;
    Kernel avx2;

    Kernel For(KernelSet set) const
    {
        if (set >= KernelSet::Avx2 && KernelSetAvailable(KernelSet::Avx2))
            return avx2;
        if (set >= KernelSet::Sse2 && KernelSetAvailable(KernelSet::Sse2))
            return sse2;
        return scalar;
    }
};

// The initialiser of a KernelVersions in the library's own files, where
// STROBIX_IMAGING_X86 says whether the vector versions are built.
#if STROBIX_IMAGING_X86
#define STROBIX_KERNEL_VERSIONS(scalar, sse2, avx2) {scalar, sse2, avx2}
#else
#define STROBIX_KERNEL_VERSIONS(scalar, sse2, avx2) {scalar, scalar, scalar}
#endif

}  // namespace platform::imaging
