/*
 * Decides which kernel set this build and processor can run and fixes one for the whole run. The
 * two scans call KernelSetAvailable in opposite orders, and ChosenKernelSet narrows the widest set
 * according to the environment.
 */
#include "KernelChoice.h"

#include <cstdlib>
#include <cstring>

namespace platform::imaging {
namespace {

// Off when the variable is unset, empty or exactly "0"; any other value, such as "1" or "yes", is
// on.
bool Switched(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

bool KernelSetAvailable(KernelSet set)
{
    switch (set) {
    case KernelSet::Scalar:
        return true;
#if STROBIX_IMAGING_X86
    case KernelSet::Sse2:
        return true;  // part of every x86-64 processor
    case KernelSet::Avx2:
        // Fills the compiler's processor-feature data first, so the query also works when reached
        // from a static initialiser.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#else
    case KernelSet::Sse2:
    case KernelSet::Avx2:
        return false;
#endif
    }
    return false;
}

KernelSet WidestKernelSet()
{
    for (KernelSet set : {KernelSet::Avx2, KernelSet::Sse2})
        if (KernelSetAvailable(set))
            return set;
    return KernelSet::Scalar;
}

std::vector<KernelSet> AvailableKernelSets()
{
    std::vector<KernelSet> sets;
    for (KernelSet set : {KernelSet::Scalar, KernelSet::Sse2, KernelSet::Avx2})
        if (KernelSetAvailable(set))
            sets.push_back(set);
    return sets;
}

const char* KernelSetName(KernelSet set)
{
    switch (set) {
    case KernelSet::Sse2:
        return "sse2";
    case KernelSet::Avx2:
        return "avx2";
    case KernelSet::Scalar:
        break;
    }
    return "scalar";
}

KernelSet ChosenKernelSet()
{
    static const KernelSet chosen = [] {
        if (Switched("STROBIX_SCALAR"))
            return KernelSet::Scalar;
        const KernelSet widest = WidestKernelSet();
        // STROBIX_SSE2 can only lower the choice: a widest of Avx2 becomes Sse2, while Sse2 or
        // Scalar stays as it is, by the enum's Scalar < Sse2 < Avx2 order.
        return Switched("STROBIX_SSE2") && widest > KernelSet::Sse2 ? KernelSet::Sse2 : widest;
    }();
    return chosen;
}

}  // namespace platform::imaging
