// The plain versions of the JPEG 2000 sample kernels.
#include "Jp2SamplesKernels.h"
#include "Jp2SamplesLoops.h"

namespace platform::imaging {

// Each function forwards to the shared loop in Jp2SamplesLoops.h. Because that header defines its
// loops in an unnamed namespace, this file compiles its own copy, so these versions give the same
// bytes as the others.
void InverseRctScalar(int32_t* c0, int32_t* c1, int32_t* c2, size_t count)
{
    samples::InverseRct(c0, c1, c2, count);
}

void InverseIctScalar(float* c0, float* c1, float* c2, size_t count)
{
    samples::InverseIct(c0, c1, c2, count);
}

void ToBytesScalar(const int32_t* in, size_t count, unsigned precision, uint8_t* out, size_t step)
{
    // step is the distance between output bytes. With step 3 and out offset by 0, 1 and 2, three
    // component rows interleave into pixels.
    samples::ToBytes(in, count, precision, out, step);
}

void FloatsToBytesScalar(const float* in, size_t count, unsigned precision, uint8_t* out,
                         size_t step)
{
    samples::FloatsToBytes(in, count, precision, out, step);
}

void RctToBgrScalar(const int32_t* c0, const int32_t* c1, const int32_t* c2, size_t count, uint8_t* out)
{
    // Writes 3 * count bytes, as B, G, R for each pixel.
    samples::RctToBgr(c0, c1, c2, count, out);
}

void IctToBgrScalar(const float* c0, const float* c1, const float* c2, size_t count, uint8_t* out)
{
    samples::IctToBgr(c0, c1, c2, count, out);
}

}  // namespace platform::imaging
