/*
 * Declares the plain, SSE2 and AVX2 entry points of the four inverse wavelet steps (5/3 and 9/7,
 * each on rows and on columns), all with one signature so that any of them fits an
 * InverseWaveletKernels slot. Also declares the 9/7 lifting constants and the low-pass count that
 * the step templates share.
 */
#pragma once
// The versions of the inverse wavelet kernels (InverseWavelet.h) and the
// constants they share.
#include <cstddef>
#include <cstdint>

namespace platform::imaging {

// Lifting constants of the 9/7 filter and its scaling factor.
constexpr float kLiftAlpha = -1.586134342059924f;
constexpr float kLiftBeta = -0.052980118572961f;
constexpr float kLiftGamma = 0.882911075530934f;
constexpr float kLiftDelta = 0.443506852043971f;
// Filter97::Run multiplies the low half by kLiftK and the high half by 1/kLiftK before the four
// lifting steps apply delta, gamma, beta and alpha in that order.
constexpr float kLiftK = 1.230174104914001f;

// How many of count samples are low-pass ones.
inline size_t LowCount(size_t count, bool oddStart)
{
    // With an even start the low-pass samples sit at even positions, so 5 samples give 3 low and 2
    // high. With an odd start the first sample is high-pass, so 5 give 2 low and 3 high, and a
    // single sample gives 0 low.
    return oddStart ? count / 2 : (count + 1) / 2;
}

// Each plain version forwards to the wavelet::Rows or wavelet::Columns template, instantiated with
// Filter53 or Filter97.
void InverseRows53Scalar(int32_t* plane, size_t stride, size_t width, size_t height, bool oddStart,
                         int32_t* scratch);
void InverseColumns53Scalar(int32_t* plane, size_t stride, size_t width, size_t height,
                            bool oddStart, int32_t* scratch);
void InverseRows97Scalar(float* plane, size_t stride, size_t width, size_t height, bool oddStart,
                         float* scratch);
void InverseColumns97Scalar(float* plane, size_t stride, size_t width, size_t height,
                            bool oddStart, float* scratch);

void InverseRows53Sse2(int32_t* plane, size_t stride, size_t width, size_t height, bool oddStart,
                       int32_t* scratch);
void InverseRows53Avx2(int32_t* plane, size_t stride, size_t width, size_t height, bool oddStart,
                       int32_t* scratch);
void InverseColumns53Sse2(int32_t* plane, size_t stride, size_t width, size_t height, bool oddStart,
                          int32_t* scratch);
void InverseColumns53Avx2(int32_t* plane, size_t stride, size_t width, size_t height, bool oddStart,
                          int32_t* scratch);
void InverseRows97Sse2(float* plane, size_t stride, size_t width, size_t height, bool oddStart,
                       float* scratch);
void InverseRows97Avx2(float* plane, size_t stride, size_t width, size_t height, bool oddStart,
                       float* scratch);
void InverseColumns97Sse2(float* plane, size_t stride, size_t width, size_t height, bool oddStart,
                          float* scratch);
void InverseColumns97Avx2(float* plane, size_t stride, size_t width, size_t height, bool oddStart,
                          float* scratch);

}  // namespace platform::imaging
