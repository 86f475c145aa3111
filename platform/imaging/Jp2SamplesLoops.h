#pragma once
// The loops of the JPEG 2000 sample kernels, written once; the scalar file
// and the AVX2 file instantiate them, so every version gives the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Jp2SamplesKernels.h"

namespace platform::imaging::samples {
// Each file that includes these gets copies of its own, built with its own
// instruction set: shared (inline) definitions would let the linker keep one
// file's copy for both versions.
namespace {

// Sums and differences modulo 2^32, so that damaged data wraps round
// instead of overflowing; valid data never comes near.
inline void InverseRct(int32_t* c0, int32_t* c1, int32_t* c2, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const auto y = static_cast<uint32_t>(c0[i]);
        const auto u = static_cast<uint32_t>(c1[i]);
        const auto v = static_cast<uint32_t>(c2[i]);
        const uint32_t g = y - static_cast<uint32_t>(static_cast<int32_t>(u + v) >> 2);
        c0[i] = static_cast<int32_t>(v + g);
        c1[i] = static_cast<int32_t>(g);
        c2[i] = static_cast<int32_t>(u + g);
    }
}

inline void InverseIct(float* c0, float* c1, float* c2, size_t count)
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

inline void ToBytes(const int32_t* in, size_t count, unsigned precision, uint8_t* out, size_t step)
{
    if (precision == 8) {
        // The common case, without the general scaling.
        for (size_t i = 0; i < count; ++i) {
            const int32_t v = in[i] < -128 ? -128 : in[i] > 127 ? 127 : in[i];
            out[i * step] = static_cast<uint8_t>(v + 128);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i)
        out[i * step] = SampleToByte(in[i], precision);
}

inline void FloatsToBytes(const float* in, size_t count, unsigned precision, uint8_t* out, size_t step)
{
    if (precision == 8) {
        // The common case: clamped first (the same bytes as rounding
        // first), so that the rounding needs no library call and a value out
        // of range, even not a number, converts to an integer safely.
        for (size_t i = 0; i < count; ++i) {
            const float v = in[i] > 127.0f ? 127.0f : in[i] > -128.0f ? in[i] : -128.0f;
            out[i * step] = static_cast<uint8_t>(static_cast<int32_t>(std::nearbyint(v)) + 128);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i)
        out[i * step] = SampleToByte(std::lrint(in[i]), precision);
}

}  // namespace
}  // namespace platform::imaging::samples
