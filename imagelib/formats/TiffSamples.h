#pragma once
// Sample conversions of the TIFF reader, at either sample width: palette
// indices to R, G, B, separated (CMYK) ink to R, G, B, and inverted samples
// (three-ink separated data, min-is-white grey). The same loops serve
// pixel-interleaved and planar buffers through a layout of strides.
#include <cstddef>
#include <cstdint>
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

}  // namespace pixio
