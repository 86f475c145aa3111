#pragma once
// Sample conversions of the TIFF reader, at either sample width: palette
// indices to R, G, B, separated (CMYK) ink to R, G, B, inverted samples
// (three-ink separated data, min-is-white grey), grey plus alpha widened to
// R, G, B, A, and floating-point samples to 16-bit unsigned ones. The same
// loops serve pixel-interleaved and planar buffers through a layout of
// strides.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace pixio {

// How samples are placed: rows of pixels; the samples of one pixel stand
// channelStep apart (1 when interleaved, a plane apart when planar), pixels
// pixelStep apart (the channel count when interleaved, 1 when planar).
struct SampleLayout {
    size_t rows;
    size_t pixels;  // per row
    size_t rowStride;
    size_t pixelStep;
    size_t channelStep;
};

enum class PhotometricConversion {
    None,
    Invert,          // every sample s becomes max - s
    SeparatedToRgb,  // C, M, Y, K become R, G, B with K kept in the fourth place
};

// Applies a conversion to channels samples of every pixel of the layout.
template <class T>
void ConvertSamples(T* first, const SampleLayout& layout, unsigned channels,
                    PhotometricConversion conversion)
{
    constexpr uint64_t kMax = std::numeric_limits<T>::max();
    constexpr unsigned kBits = std::numeric_limits<T>::digits;
    if (conversion == PhotometricConversion::None)
        return;
    for (size_t row = 0; row < layout.rows; ++row) {
        T* pixel = first + row * layout.rowStride;
        for (size_t i = 0; i < layout.pixels; ++i, pixel += layout.pixelStep) {
            if (conversion == PhotometricConversion::Invert) {
                for (unsigned c = 0; c < channels; ++c)
                    pixel[c * layout.channelStep] =
                        static_cast<T>(kMax - pixel[c * layout.channelStep]);
                continue;
            }
            // ((max - ink) * (max - black) + 1) / 2^bits, truncated.
            const uint64_t white = kMax - pixel[3 * layout.channelStep];
            for (unsigned c = 0; c < 3; ++c) {
                T& sample = pixel[c * layout.channelStep];
                sample = static_cast<T>(((kMax - sample) * white + 1) >> kBits);
            }
        }
    }
}

// Expands count palette indices to R, G, B pixels: 8-bit output takes the
// most significant byte of each 16-bit colour-map entry, 16-bit output the
// whole entry. The maps hold 2^bits entries, so every index is inside them.
template <class T>
void ExpandPalette(const T* indices, size_t count, const uint16_t* red, const uint16_t* green,
                   const uint16_t* blue, T* out)
{
    constexpr unsigned kShift = 16 - std::numeric_limits<T>::digits;
    for (size_t i = 0; i < count; ++i, out += 3) {
        const T index = indices[i];
        out[0] = static_cast<T>(red[index] >> kShift);
        out[1] = static_cast<T>(green[index] >> kShift);
        out[2] = static_cast<T>(blue[index] >> kShift);
    }
}

// An IEEE half-precision value as a single-precision one.
inline float HalfToFloat(uint16_t half)
{
    const unsigned exponent = (half >> 10) & 0x1f;
    const unsigned mantissa = half & 0x3ff;
    float magnitude;
    if (exponent == 0)
        magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        magnitude = mantissa ? std::numeric_limits<float>::quiet_NaN()
                             : std::numeric_limits<float>::infinity();
    else
        magnitude = std::ldexp(static_cast<float>(mantissa | 0x400),
                               static_cast<int>(exponent) - 25);
    return (half & 0x8000) ? -magnitude : magnitude;
}

// A floating-point sample clamped to 0...1 and scaled to 0...65535, rounded;
// not-a-number becomes 0.
inline uint16_t UnitToUnsigned16(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 0xffff;
    return static_cast<uint16_t>(value * 65535.0f + 0.5f);
}

// Converts count floating-point samples of bits 16 (half) or 32 (single),
// in machine order, to 16-bit unsigned samples in place at the start of
// line. Each sample is read before anything is written over it.
inline void FloatSamplesToUnsigned16(uint8_t* line, size_t count, unsigned bits)
{
    for (size_t i = 0; i < count; ++i) {
        float value;
        if (bits == 32) {
            std::memcpy(&value, line + 4 * i, 4);
        } else {
            uint16_t half;
            std::memcpy(&half, line + 2 * i, 2);
            value = HalfToFloat(half);
        }
        const uint16_t sample = UnitToUnsigned16(value);
        std::memcpy(line + 2 * i, &sample, 2);
    }
}

// Widens pixels grey, alpha pairs to R, G, B, A with the grey in all three
// colour channels.
template <class T>
void WidenGreyAlpha(const T* pairs, size_t pixels, T* out)
{
    for (size_t i = 0; i < pixels; ++i, pairs += 2, out += 4) {
        out[0] = out[1] = out[2] = pairs[0];
        out[3] = pairs[1];
    }
}

}  // namespace pixio
