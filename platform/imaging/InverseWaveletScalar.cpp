// The plain versions of the inverse wavelet kernels. Both filters are run as
// lifting steps on the separated low- and high-pass halves (each step
// updates one half from its two neighbours in the other, indices clamped at
// the ends, which is the symmetric extension), then the halves are
// interleaved through the scratch buffer.
#include <algorithm>
#include <cstring>

#include "InverseWaveletKernels.h"

namespace platform::imaging {
namespace {

// The lines of a step: the whole region's rows side by side (column step)
// or one row's values (row step, width 1).
template <typename T>
struct Halves {
    T* low;
    T* high;
    size_t lowCount;
    size_t highCount;
    size_t width;  // values per element
    bool oddStart;
};

// Index of the first of the two opposite-half neighbours of element k.
inline ptrdiff_t FirstNeighbour(size_t k, bool updatingLow, bool oddStart)
{
    // The low element k sits between high k-1 and k (even start) or k and
    // k+1 (odd start); a high element the other way round.
    const bool shifted = updatingLow ? !oddStart : oddStart;
    return static_cast<ptrdiff_t>(k) - (shifted ? 1 : 0);
}

inline size_t Clamp(ptrdiff_t index, size_t count)
{
    return static_cast<size_t>(std::clamp<ptrdiff_t>(index, 0, static_cast<ptrdiff_t>(count) - 1));
}

// target[k] = op(target[k], other[a], other[b]) over every element.
template <typename T, typename Op>
void Lift(const Halves<T>& h, bool updatingLow, Op op)
{
    T* target = updatingLow ? h.low : h.high;
    const T* other = updatingLow ? h.high : h.low;
    const size_t count = updatingLow ? h.lowCount : h.highCount;
    const size_t otherCount = updatingLow ? h.highCount : h.lowCount;
    for (size_t k = 0; k < count; ++k) {
        const ptrdiff_t first = FirstNeighbour(k, updatingLow, h.oddStart);
        const T* a = other + Clamp(first, otherCount) * h.width;
        const T* b = other + Clamp(first + 1, otherCount) * h.width;
        T* t = target + k * h.width;
        for (size_t x = 0; x < h.width; ++x)
            t[x] = op(t[x], a[x], b[x]);
    }
}

template <typename T>
void Scale(T* values, size_t count, T factor)
{
    for (size_t i = 0; i < count; ++i)
        values[i] *= factor;
}

// Worked in 64 bits and wrapped back, so that damaged data cannot overflow.
void Lift53(const Halves<int32_t>& h)
{
    Lift(h, true, [](int32_t t, int32_t a, int32_t b) {
        return static_cast<int32_t>(t - ((int64_t{a} + b + 2) >> 2));
    });
    Lift(h, false, [](int32_t t, int32_t a, int32_t b) {
        return static_cast<int32_t>(t + ((int64_t{a} + b) >> 1));
    });
}

void Lift97(const Halves<float>& h)
{
    Scale(h.low, h.lowCount * h.width, kLiftK);
    Scale(h.high, h.highCount * h.width, 1.0f / kLiftK);
    Lift(h, true, [](float t, float a, float b) { return t - kLiftDelta * (a + b); });
    Lift(h, false, [](float t, float a, float b) { return t - kLiftGamma * (a + b); });
    Lift(h, true, [](float t, float a, float b) { return t - kLiftBeta * (a + b); });
    Lift(h, false, [](float t, float a, float b) { return t - kLiftAlpha * (a + b); });
}

// Elements of width values, count of them stride values apart, low half
// first; lifted and interleaved back in place.
template <typename T, typename LiftFn>
void InverseLine(T* line, size_t count, size_t width, size_t stride, bool oddStart, T* scratch,
                 LiftFn lift)
{
    if (count == 0)
        return;
    if (count == 1) {
        // A lone high-pass sample is halved; a lone low-pass one stays.
        if (oddStart)
            for (size_t x = 0; x < width; ++x)
                line[x] /= 2;
        return;
    }
    const size_t lowCount = LowCount(count, oddStart);
    // Gather the elements contiguously, lift, and write them back interleaved.
    for (size_t k = 0; k < count; ++k)
        std::memcpy(scratch + k * width, line + k * stride, width * sizeof(T));
    const Halves<T> halves{scratch, scratch + lowCount * width, lowCount, count - lowCount, width,
                           oddStart};
    lift(halves);
    for (size_t k = 0; k < lowCount; ++k)
        std::memcpy(line + (2 * k + (oddStart ? 1 : 0)) * stride, halves.low + k * width,
                    width * sizeof(T));
    for (size_t k = 0; k < count - lowCount; ++k)
        std::memcpy(line + (2 * k + (oddStart ? 0 : 1)) * stride, halves.high + k * width,
                    width * sizeof(T));
}

template <typename T, typename LiftFn>
void InverseRows(T* plane, size_t stride, size_t width, size_t height, bool oddStart, T* scratch,
                 LiftFn lift)
{
    for (size_t y = 0; y < height; ++y)
        InverseLine(plane + y * stride, width, 1, 1, oddStart, scratch, lift);
}

}  // namespace

void InverseRows53Scalar(int32_t* plane, size_t stride, size_t width, size_t height, bool oddStart,
                         int32_t* scratch)
{
    InverseRows(plane, stride, width, height, oddStart, scratch, Lift53);
}

void InverseColumns53Scalar(int32_t* plane, size_t stride, size_t width, size_t height,
                            bool oddStart, int32_t* scratch)
{
    InverseLine(plane, height, width, stride, oddStart, scratch, Lift53);
}

void InverseRows97Scalar(float* plane, size_t stride, size_t width, size_t height, bool oddStart,
                         float* scratch)
{
    InverseRows(plane, stride, width, height, oddStart, scratch, Lift97);
}

void InverseColumns97Scalar(float* plane, size_t stride, size_t width, size_t height,
                            bool oddStart, float* scratch)
{
    InverseLine(plane, height, width, stride, oddStart, scratch, Lift97);
}

}  // namespace platform::imaging
