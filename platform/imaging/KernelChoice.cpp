#include "KernelChoice.h"

#include <cstdlib>
#include <cstring>

namespace platform::imaging {
namespace {

constexpr const char* kScalarSwitch = "STROBIX_SCALAR";

bool ScalarForced()
{
    const char* value = std::getenv(kScalarSwitch);
    return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

bool VectorKernelsAvailable()
{
#if STROBIX_IMAGING_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

KernelSet ChosenKernelSet()
{
    static const KernelSet chosen = ScalarForced() || !VectorKernelsAvailable() ? KernelSet::Scalar : KernelSet::Vector;
    return chosen;
}

}  // namespace platform::imaging
