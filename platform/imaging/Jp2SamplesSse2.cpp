// The SSE2 versions of the JPEG 2000 sample kernels: the plain loops, built
// with -O3 for the x86-64 floor (this file alone), which the compiler turns
// into four-lane code.
#include "Jp2SamplesKernels.h"
#include "Jp2SamplesLoops.h"

namespace platform::imaging {

void InverseRctSse2(int32_t* c0, int32_t* c1, int32_t* c2, size_t count)
{
    samples::InverseRct(c0, c1, c2, count);
}

void InverseIctSse2(float* c0, float* c1, float* c2, size_t count)
{
    samples::InverseIct(c0, c1, c2, count);
}

void ToBytesSse2(const int32_t* in, size_t count, unsigned precision, uint8_t* out, size_t step)
{
    samples::ToBytes(in, count, precision, out, step);
}

void FloatsToBytesSse2(const float* in, size_t count, unsigned precision, uint8_t* out, size_t step)
{
    samples::FloatsToBytes(in, count, precision, out, step);
}

void RctToBgrSse2(const int32_t* c0, const int32_t* c1, const int32_t* c2, size_t count, uint8_t* out)
{
    samples::RctToBgr(c0, c1, c2, count, out);
}

void IctToBgrSse2(const float* c0, const float* c1, const float* c2, size_t count, uint8_t* out)
{
    samples::IctToBgr(c0, c1, c2, count, out);
}

}  // namespace platform::imaging
