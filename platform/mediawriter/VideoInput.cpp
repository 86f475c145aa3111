/*
 * Turns a caller's video media type into the layout, size, row order, stride and frame size the
 * writer works with, or refuses it. The subtype table ties each accepted subtype to the bit count
 * its bitmap header must carry and to the pixel layout it maps to, so a header that disagrees with
 * its subtype is refused.
 */
#include "VideoInput.h"

#include <climits>

namespace platform::mediawriter {
namespace {

struct Subtype {
    Guid id;
    int bitCount;
    PixelLayout layout;
};

constexpr Subtype kSubtypes[] = {
    {WMMEDIASUBTYPE_RGB32, 32, PixelLayout::Bgrx32},
    {WMMEDIASUBTYPE_RGB24, 24, PixelLayout::Bgr24},
    {WMMEDIASUBTYPE_RGB555, 16, PixelLayout::Rgb555},
};

const Subtype* FindSubtype(const Guid& id)
{
    for (const Subtype& subtype : kSubtypes)
        if (subtype.id == id)
            return &subtype;
    return nullptr;
}

constexpr size_t kMaxFrameBytes = size_t{INT32_MAX};

}  // namespace

std::optional<VideoInput> ReadVideoInput(const MediaType& type)
{
    if (type.majortype != WMMEDIATYPE_Video || type.formattype != WMFORMAT_VideoInfo ||
        type.formatSize != kVideoInfoHeaderSize)
        return std::nullopt;
    const Subtype* subtype = FindSubtype(type.subtype);
    const bitmap::BitmapInfoHeader& header = type.videoInfo.bitmapHeader;
    if (!subtype || header.bitCount != subtype->bitCount || header.compression != bitmap::kRgbCompression)
        return std::nullopt;
    // A negative height marks top-down rows; INT32_MIN is refused because negating it would
    // overflow.
    if (header.width <= 0 || header.width % 2 != 0 || header.height == 0 || header.height == INT32_MIN)
        return std::nullopt;
    if (type.videoInfo.averageTimePerFrame <= 0)
        return std::nullopt;

    VideoInput input;
    input.layout = subtype->layout;
    input.width = header.width;
    input.height = header.height < 0 ? -header.height : header.height;
    input.bottomUp = header.height > 0;
    // Rows pad up to a multiple of 4 bytes: width 65 at 24 bits gives (1560 + 31) / 32 * 4 = 196
    // bytes, one more than the pixels take.
    input.stride = (static_cast<size_t>(header.width) * static_cast<size_t>(subtype->bitCount) + 31) / 32 * 4;
    // Dividing instead of multiplying keeps the check itself from overflowing; for 65536 x 8193 at
    // 32 bits the stride is 262,144, at most 8191 rows fit, and the type is refused.
    if (static_cast<size_t>(input.height) > kMaxFrameBytes / input.stride)
        return std::nullopt;
    input.frameBytes = input.stride * static_cast<size_t>(input.height);
    input.averageTimePerFrame = type.videoInfo.averageTimePerFrame;
    return input;
}

}  // namespace platform::mediawriter
