// The plain versions of the JPEG 2000 sample kernels.
#include "Jp2SamplesKernels.h"

namespace platform::imaging {

void InverseRctScalar(int32_t* c0, int32_t* c1, int32_t* c2, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // Worked in 64 bits and wrapped back, so that damaged data cannot overflow.
        const int64_t y = c0[i];
        const int64_t u = c1[i];
        const int64_t v = c2[i];
        const int64_t g = y - ((u + v) >> 2);
        c0[i] = static_cast<int32_t>(v + g);
        c1[i] = static_cast<int32_t>(g);
        c2[i] = static_cast<int32_t>(u + g);
    }
}

void InverseIctScalar(float* c0, float* c1, float* c2, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const float y = c0[i];
        const float cb = c1[i];
        const float cr = c2[i];
        c0[i] = y + kIctRedFromCr * cr;
        c1[i] = y - kIctGreenFromCb * cb - kIctGreenFromCr * cr;
        c2[i] = y + kIctBlueFromCb * cb;
    }
}

void ToBytesScalar(const int32_t* in, size_t count, unsigned precision, uint8_t* out, size_t step)
{
    for (size_t i = 0; i < count; ++i)
        out[i * step] = SampleToByte(in[i], precision);
}

void FloatsToBytesScalar(const float* in, size_t count, unsigned precision, uint8_t* out,
                         size_t step)
{
    for (size_t i = 0; i < count; ++i)
        out[i * step] = SampleToByte(std::lrint(in[i]), precision);
}

}  // namespace platform::imaging
