// The plain versions of the chroma down-sampling rows, and the choice of
// version.
#include "JpegSampleDown.h"

#include "JpegSampleDownKernels.h"

namespace platform::imaging {
namespace {

// The scalar, SSE2 and AVX2 versions of the one-row average, in that order; For(set) picks the
// entry for a kernel set.
constexpr KernelVersions<H2V1DownKernel> kH2V1Versions =
    STROBIX_KERNEL_VERSIONS(SampleDownH2V1RowScalar, SampleDownH2V1RowSse2, SampleDownH2V1RowAvx2);
constexpr KernelVersions<H2V2DownKernel> kH2V2Versions =
    STROBIX_KERNEL_VERSIONS(SampleDownH2V2RowScalar, SampleDownH2V2RowSse2, SampleDownH2V2RowAvx2);

}  // namespace

H2V1DownKernel SampleDownH2V1Kernel(KernelSet set)
{
    return kH2V1Versions.For(set);
}

H2V2DownKernel SampleDownH2V2Kernel(KernelSet set)
{
    return kH2V2Versions.For(set);
}

void SampleDownH2V1Row(const uint8_t* in, int width, uint8_t* out)
{
    // A function-local static: the kernel set is asked for only on the first call, and every later
    // call reuses that pointer.
    static const H2V1DownKernel chosen = SampleDownH2V1Kernel(ChosenKernelSet());
    chosen(in, width, out);
}

void SampleDownH2V2Row(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* out)
{
    static const H2V2DownKernel chosen = SampleDownH2V2Kernel(ChosenKernelSet());
    chosen(upper, lower, width, out);
}

void SampleDownH2V1RowScalar(const uint8_t* in, int width, uint8_t* out)
{
    // Rounding adds 0 for even x and 1 for odd x. Inputs 10 and 11 give 10 at x = 0 and 11 at x =
    // 1. The vector tails start at a multiple of their step, an even x, so the parity still holds.
    for (int x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>((in[2 * x] + in[2 * x + 1] + (x & 1)) >> 1);
}

void SampleDownH2V2RowScalar(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* out)
{
    // The bias is 1 for even x and 2 for odd x, so a sum of 42 gives 10 or 11. The largest sum,
    // 1020 + 2, still shifts to 255.
    for (int x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>(
            (upper[2 * x] + upper[2 * x + 1] + lower[2 * x] + lower[2 * x + 1] + 1 + (x & 1)) >> 2);
}

}  // namespace platform::imaging
