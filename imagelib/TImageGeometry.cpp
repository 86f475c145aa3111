// Nearest-neighbour resizing and the reversal of row order.
//
// The source column and row of every destination pixel come from
// single-precision step accumulators, exactly as the library has always
// sampled; they are the same for every row (columns) and every plane (rows),
// so they are worked out once into index tables and the copy loops only
// gather.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Numeric.h"
#include "PixelMemory.h"
#include "Sampling.h"
#include "TImage.h"

namespace {

// Source positions 0, trunc(s), trunc(2s), ... taken by accumulating the
// single-precision step: each advance is trunc(u + step) - trunc(u) with the
// sum before rounding, then u becomes the sum rounded to single precision.
// Positions are kept inside the source so that accumulated rounding can
// never reach past its last column or row.
std::vector<uint32_t> SamplePositions(unsigned count, float step, unsigned sourceLength)
{
    std::vector<uint32_t> positions(count);
    float u = 0.0f;
    int64_t position = 0;
    const int64_t last = static_cast<int64_t>(sourceLength) - 1;
    for (unsigned i = 0; i < count; ++i) {
        positions[i] = static_cast<uint32_t>(std::clamp<int64_t>(position, 0, last));
        const double sum = static_cast<double>(u) + static_cast<double>(step);
        position += pixio::TruncateToInt64(sum) - pixio::TruncateToInt64(u);
        u = static_cast<float>(sum);
    }
    return positions;
}

// One pixel of K samples of type T moved as a unit.
template <typename T, int K>
struct Pixel {
    T samples[K];
};

// Rows of a plane: the source's and the destination's strides, in samples
// of the plane's type.
struct Strides {
    size_t source;
    size_t dest;
};

// Gathers a plane (or the whole interleaved image): destination row y takes
// the pixels columns[] of source row rows[y].
template <typename T, int K>
void GatherPlane(const T* source, Strides strides, T* dest, const std::vector<uint32_t>& columns,
                 const std::vector<uint32_t>& rows)
{
    using P = Pixel<T, K>;
    const size_t width = columns.size();
    for (uint32_t row : rows) {
        const T* line = source + row * strides.source;
        P* out = reinterpret_cast<P*>(dest);
        // Four pixels per turn: the loop's own steps cost as much as a copy.
#pragma GCC unroll 4
        for (size_t x = 0; x < width; ++x)
            std::memcpy(&out[x], line + static_cast<size_t>(columns[x]) * K, sizeof(P));
        dest += strides.dest;
    }
}

template <typename T>
bool GatherPlaneFor(unsigned samplesPerPixel, const T* source, Strides strides, T* dest,
                    const std::vector<uint32_t>& columns, const std::vector<uint32_t>& rows)
{
    switch (samplesPerPixel) {
    case 1:
        GatherPlane<T, 1>(source, strides, dest, columns, rows);
        return true;
    case 3:
        GatherPlane<T, 3>(source, strides, dest, columns, rows);
        return true;
    case 4:
        GatherPlane<T, 4>(source, strides, dest, columns, rows);
        return true;
    default:
        return false;
    }
}

// Exchanges row i with row height - 1 - i for the upper half of the rows, a
// piece at a time through a block that stays in the cache: one pass over the
// pixels and no second buffer.
void ReverseRowsInPlace(uint8_t* pixels, size_t stride, unsigned height)
{
    uint8_t block[4096];
    for (size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* upper = pixels + top * stride;
        uint8_t* lower = pixels + bottom * stride;
        for (size_t done = 0; done < stride; done += sizeof block) {
            const size_t piece = std::min(sizeof block, stride - done);
            std::memcpy(block, upper + done, piece);
            std::memcpy(upper + done, lower + done, piece);
            std::memcpy(lower + done, block, piece);
        }
    }
}

}  // namespace

int TImage::Resize(unsigned width, unsigned height, TFILTER filter)
{
    if (filter != FILTER_NEAREST)
        return 0;
    return ResizeNN(width, height);
}

int TImage::Resize(float scaleX, float scaleY, TFILTER filter)
{
    if (!(scaleX > 0.0f) || !(scaleY > 0.0f) || filter != FILTER_NEAREST)
        return 0;
    const long double width = static_cast<long double>(info.width) * scaleX;
    const long double height = static_cast<long double>(info.height) * scaleY;
    if (width >= 4294967296.0L || height >= 4294967296.0L)
        return 0;
    return ResizeNN(static_cast<unsigned>(width), static_cast<unsigned>(height));
}

int TImage::ResizeNN(unsigned width, unsigned height)
{
    if (width % 4 != 0)
        return 0;
    return ResizeNearest(width, height);
}

int TImage::ResizeNearest(unsigned width, unsigned height)
{
    if (width == 0 && height == 0)
        return 0;
    float stepX = 0.0f, stepY = 0.0f;
    if (height == 0) {
        stepX = stepY = static_cast<float>(info.width) / static_cast<float>(width);
        if (stepX == 1.0f)
            return 1;
        height = static_cast<unsigned>(pixio::TruncateToInt64(info.height / stepX + 0.5));
    } else if (width == 0) {
        stepX = stepY = static_cast<float>(info.height) / static_cast<float>(height);
        if (stepX == 1.0f)
            return 1;
        width = static_cast<unsigned>(pixio::TruncateToInt64(info.width / stepX + 0.5));
    } else {
        stepX = static_cast<float>(info.width) / static_cast<float>(width);
        stepY = static_cast<float>(info.height) / static_cast<float>(height);
    }
    if (width == 0 || height == 0 || info.width == 0 || info.height == 0)
        return 0;

    const bool packed = info.bitDepth == 10;
    const bool planar = !packed && info.intlMode == IM_PLANAR;
    const unsigned channels = GetChannelNumber();
    // Samples moved per destination pixel, and planes.
    const unsigned perPixel = packed ? 1 : (planar ? 1 : channels);
    const unsigned planes = planar ? channels : 1;
    const unsigned sampleBytes = packed ? 4 : info.bitDepth / 8;
    if ((info.bitDepth != 8 && !packed && info.bitDepth != 16) || perPixel == 0 || planes == 0)
        return 0;
    const void* source = (info.bitDepth == 16) ? static_cast<const void*>(buffer16) : buffer8;
    if (!source)
        return 0;
    // The class's scanline at the new width: wider than the pixels where
    // the class pads its rows.
    const TIMAGEINFO kept = info;
    info.width = width;
    const uint64_t destRowBytes = GetScanlineSize();
    info = kept;
    const uint64_t tightRowBytes = uint64_t{perPixel} * width * sampleBytes;
    uint64_t bytes = 0;
    if (destRowBytes < tightRowBytes || destRowBytes % sampleBytes != 0 ||
        !pixio::CheckedProduct({destRowBytes, planes, height}, bytes) || bytes > UINT32_MAX)
        return 0;
    const Strides strides = {GetScanlineSize() / sampleBytes, destRowBytes / sampleBytes};
    if (strides.source < static_cast<size_t>(perPixel) * info.width)
        return 0;
    void* resized = pixio::AllocatePixels(bytes);
    if (!resized)
        return 0;
    // Padding bytes are written as zeros, never as what the memory held.
    if (destRowBytes != tightRowBytes)
        std::memset(resized, 0, bytes);

    const std::vector<uint32_t> columns = SamplePositions(width, stepX, info.width);
    const std::vector<uint32_t> rows = pixio::AccumulatedPositions(height, stepY, info.height);
    const size_t sourcePlane = static_cast<size_t>(info.width) * info.height;
    const size_t destPlane = strides.dest * height;
    for (unsigned p = 0; p < planes; ++p) {
        bool done = false;
        if (packed)
            done = GatherPlaneFor(1, static_cast<const uint32_t*>(source), strides,
                                  static_cast<uint32_t*>(resized), columns, rows);
        else if (info.bitDepth == 8)
            done = GatherPlaneFor(perPixel, static_cast<const uint8_t*>(source) + p * sourcePlane,
                                  strides, static_cast<uint8_t*>(resized) + p * destPlane, columns,
                                  rows);
        else
            done = GatherPlaneFor(perPixel, static_cast<const uint16_t*>(source) + p * sourcePlane,
                                  strides, static_cast<uint16_t*>(resized) + p * destPlane, columns,
                                  rows);
        if (!done) {
            pixio::FreePixels(resized);
            return 0;
        }
    }
    ClearImageBuffer();
    info.width = width;
    info.height = height;
    InstallBuffer(resized, 0);
    return 1;
}

int TImage::Flop()
{
    if (info.intlMode != IM_PIXEL || !IsValid())
        return 0;
    const size_t stride = GetScanlineSize();
    unsigned bytes = GetBufferByteSize();
    if (info.bitDepth == 16)
        bytes &= ~1u;
    if (stride * info.height > bytes)
        return 0;
    if (!external) {
        ReverseRowsInPlace(static_cast<uint8_t*>(GetImageBuffer()), stride, info.height);
        return 1;
    }
    // A caller's buffer is left as it is: the reversed rows go to a new owned one.
    auto* flopped = static_cast<uint8_t*>(pixio::AllocatePixels(bytes));
    if (!flopped)
        return 0;
    const auto* source = static_cast<const uint8_t*>(GetImageBuffer());
    for (unsigned i = 0; i < info.height; ++i)
        std::memcpy(flopped + (info.height - 1 - i) * stride, source + i * stride, stride);
    ClearImageBuffer();
    InstallBuffer(flopped, 0);
    return 1;
}
