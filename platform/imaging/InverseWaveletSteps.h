#pragma once
// The inverse wavelet steps written once as templates; the scalar file and
// the AVX2 file (built for that instruction set) instantiate them, so every
// version gives the same values.
//
// Both filters run as lifting steps on the separated low- and high-pass
// halves: each step updates one half from its two neighbours in the other,
// indices clamped at the ends, which is the symmetric extension. The halves
// are then interleaved into place.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "InverseWavelet.h"
#include "InverseWaveletKernels.h"

namespace platform::imaging::wavelet {
// Each file that includes these gets copies of its own, built with its own
// instruction set: shared (inline) definitions would let the linker keep one
// file's copy for both versions.
namespace {


// target[k] = op(target[k], other[k + shift], other[k + shift + 1]) for every
// k below count, each element width values long, the other half's indices
// clamped to [0, otherCount - 1]. shift is -1 or 0.
template <typename T, typename Op>
void Lift(T* target, size_t count, const T* other, size_t otherCount, ptrdiff_t shift, size_t width,
          Op op)
{
    const auto last = static_cast<ptrdiff_t>(otherCount) - 1;
    auto element = [&](size_t k) {
        const ptrdiff_t a = std::clamp<ptrdiff_t>(static_cast<ptrdiff_t>(k) + shift, 0, last);
        const ptrdiff_t b = std::clamp<ptrdiff_t>(static_cast<ptrdiff_t>(k) + shift + 1, 0, last);
        T* t = target + k * width;
        const T* pa = other + static_cast<size_t>(a) * width;
        const T* pb = other + static_cast<size_t>(b) * width;
        for (size_t x = 0; x < width; ++x)
            t[x] = op(t[x], pa[x], pb[x]);
    };
    // The first and last elements may need clamped neighbours; the ones
    // between have both inside.
    size_t k = 0;
    for (; k < count && static_cast<ptrdiff_t>(k) + shift < 0; ++k)
        element(k);
    const ptrdiff_t interiorEnd = std::min<ptrdiff_t>(static_cast<ptrdiff_t>(count), last - shift);
    if (width == 1) {
        for (; static_cast<ptrdiff_t>(k) < interiorEnd; ++k)
            target[k] = op(target[k], other[k + shift], other[k + shift + 1]);
    } else {
        for (; static_cast<ptrdiff_t>(k) < interiorEnd; ++k) {
            T* t = target + k * width;
            const T* pa = other + (k + shift) * width;
            const T* pb = pa + width;
            for (size_t x = 0; x < width; ++x)
                t[x] = op(t[x], pa[x], pb[x]);
        }
    }
    for (; k < count; ++k)
        element(k);
}

// The low half lies between high neighbours k-1 and k (even start) or k
// and k+1 (odd start); a high element the other way round.
inline ptrdiff_t LowShift(bool oddStart)
{
    return oddStart ? 0 : -1;
}

inline ptrdiff_t HighShift(bool oddStart)
{
    return oddStart ? -1 : 0;
}

// Sums and differences of 32-bit values taken modulo 2^32, so that damaged
// data wraps round instead of overflowing; valid data never comes near.
inline int32_t WrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t WrappingSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// In 32-bit lanes, eight to a vector.
struct Filter53 {
    using T = int32_t;
    static void Run(T* low, size_t lowCount, T* high, size_t highCount, size_t width, bool oddStart)
    {
        Lift(low, lowCount, high, highCount, LowShift(oddStart), width, [](T t, T a, T b) {
            return WrappingSub(t, WrappingAdd(WrappingAdd(a, b), 2) >> 2);
        });
        Lift(high, highCount, low, lowCount, HighShift(oddStart), width, [](T t, T a, T b) {
            return WrappingAdd(t, WrappingAdd(a, b) >> 1);
        });
    }
};

struct Filter97 {
    using T = float;
    static void Scale(T* values, size_t count, T factor)
    {
        for (size_t i = 0; i < count; ++i)
            values[i] *= factor;
    }
    static void Step(T* target, size_t count, const T* other, size_t otherCount, ptrdiff_t shift,
                     size_t width, T c)
    {
        Lift(target, count, other, otherCount, shift, width, [c](T t, T a, T b) { return t - c * (a + b); });
    }
    static void Run(T* low, size_t lowCount, T* high, size_t highCount, size_t width, bool oddStart)
    {
        Scale(low, lowCount * width, kLiftK);
        Scale(high, highCount * width, 1.0f / kLiftK);
        Step(low, lowCount, high, highCount, LowShift(oddStart), width, kLiftDelta);
        Step(high, highCount, low, lowCount, HighShift(oddStart), width, kLiftGamma);
        Step(low, lowCount, high, highCount, LowShift(oddStart), width, kLiftBeta);
        Step(high, highCount, low, lowCount, HighShift(oddStart), width, kLiftAlpha);
    }
};

// A lone sample: a high-pass one is halved, a low-pass one stays.
template <typename T>
void LoneSample(T* values, size_t width, bool oddStart)
{
    if (oddStart)
        for (size_t x = 0; x < width; ++x)
            values[x] /= 2;
}

template <typename F>
void Rows(typename F::T* plane, size_t stride, size_t width, size_t height, bool oddStart,
          typename F::T* scratch)
{
    using T = typename F::T;
    if (width == 0)
        return;
    const size_t lowCount = LowCount(width, oddStart);
    const size_t highCount = width - lowCount;
    const size_t lowFirst = oddStart ? 1 : 0;
    for (size_t y = 0; y < height; ++y) {
        T* row = plane + y * stride;
        if (width == 1) {
            LoneSample(row, 1, oddStart);
            continue;
        }
        std::memcpy(scratch, row, width * sizeof(T));
        F::Run(scratch, lowCount, scratch + lowCount, highCount, 1, oddStart);
        for (size_t k = 0; k < lowCount; ++k)
            row[2 * k + lowFirst] = scratch[k];
        for (size_t k = 0; k < highCount; ++k)
            row[2 * k + 1 - lowFirst] = scratch[lowCount + k];
    }
}

template <typename F>
void Columns(typename F::T* plane, size_t stride, size_t width, size_t height, bool oddStart,
             typename F::T* scratch)
{
    using T = typename F::T;
    if (height == 0)
        return;
    if (height == 1) {
        LoneSample(plane, width, oddStart);
        return;
    }
    const size_t lowCount = LowCount(height, oddStart);
    const size_t highCount = height - lowCount;
    const size_t lowFirst = oddStart ? 1 : 0;
    for (size_t x0 = 0; x0 < width; x0 += kWaveletStripWidth) {
        const size_t strip = std::min(kWaveletStripWidth, width - x0);
        const size_t bytes = strip * sizeof(T);
        for (size_t y = 0; y < height; ++y)
            std::memcpy(scratch + y * strip, plane + y * stride + x0, bytes);
        T* low = scratch;
        T* high = scratch + lowCount * strip;
        F::Run(low, lowCount, high, highCount, strip, oddStart);
        for (size_t k = 0; k < lowCount; ++k)
            std::memcpy(plane + (2 * k + lowFirst) * stride + x0, low + k * strip, bytes);
        for (size_t k = 0; k < highCount; ++k)
            std::memcpy(plane + (2 * k + 1 - lowFirst) * stride + x0, high + k * strip, bytes);
    }
}

}  // namespace
}  // namespace platform::imaging::wavelet
