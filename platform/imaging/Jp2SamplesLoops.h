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
struct Rgb {
    int32_t r;
    int32_t g;
    int32_t b;
};

inline Rgb RctToRgb(int32_t c0, int32_t c1, int32_t c2)
{
    const auto y = static_cast<uint32_t>(c0);
    const auto u = static_cast<uint32_t>(c1);
    const auto v = static_cast<uint32_t>(c2);
    const uint32_t g = y - static_cast<uint32_t>(static_cast<int32_t>(u + v) >> 2);
    return {static_cast<int32_t>(v + g), static_cast<int32_t>(g), static_cast<int32_t>(u + g)};
}

inline void InverseRct(int32_t* c0, int32_t* c1, int32_t* c2, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Rgb rgb = RctToRgb(c0[i], c1[i], c2[i]);
        c0[i] = rgb.r;
        c1[i] = rgb.g;
        c2[i] = rgb.b;
    }
}

// An 8-bit sample: level-shifted and saturated.
inline uint8_t ShiftedByte(int32_t value)
{
    const int32_t v = value < -128 ? -128 : value > 127 ? 127 : value;
    return static_cast<uint8_t>(v + 128);
}

// The same from a float: clamped first (the same byte as rounding first), so
// that the rounding needs no library call and a value out of range, even not
// a number, converts to an integer safely.
inline uint8_t ShiftedByte(float value)
{
    const float v = value > 127.0f ? 127.0f : value > -128.0f ? value : -128.0f;
    return static_cast<uint8_t>(static_cast<int32_t>(std::nearbyint(v)) + 128);
}

inline void RctToBgr(const int32_t* c0, const int32_t* c1, const int32_t* c2, size_t count, uint8_t* out)
{
    for (size_t i = 0; i < count; ++i) {
        const Rgb rgb = RctToRgb(c0[i], c1[i], c2[i]);
        out[3 * i] = ShiftedByte(rgb.b);
        out[3 * i + 1] = ShiftedByte(rgb.g);
        out[3 * i + 2] = ShiftedByte(rgb.r);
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

inline void IctToBgr(const float* c0, const float* c1, const float* c2, size_t count, uint8_t* out)
{
    for (size_t i = 0; i < count; ++i) {
        const float y = c0[i];
        const float cb = c1[i];
        const float cr = c2[i];
        out[3 * i] = ShiftedByte(y + kIctBlueFromCb * cb);
        out[3 * i + 1] = ShiftedByte(y - kIctGreenFromCb * cb - kIctGreenFromCr * cr);
        out[3 * i + 2] = ShiftedByte(y + kIctRedFromCr * cr);
    }
}

inline void ToBytes(const int32_t* in, size_t count, unsigned precision, uint8_t* out, size_t step)
{
    if (precision == 8) {
        // The common case, without the general scaling.
        for (size_t i = 0; i < count; ++i)
            out[i * step] = ShiftedByte(in[i]);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        out[i * step] = SampleToByte(in[i], precision);
}

inline void FloatsToBytes(const float* in, size_t count, unsigned precision, uint8_t* out, size_t step)
{
    if (precision == 8) {
        // The common case, without the general scaling.
        for (size_t i = 0; i < count; ++i)
            out[i * step] = ShiftedByte(in[i]);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        out[i * step] = SampleToByte(std::lrint(in[i]), precision);
}

}  // namespace
}  // namespace platform::imaging::samples
