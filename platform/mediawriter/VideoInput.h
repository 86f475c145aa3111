#pragma once
// What the writer needs to know of its video input's media type to take
// samples: pixel layout, size, row order and stride, frame period.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "MediaWriterTypes.h"

namespace platform::mediawriter {

enum class PixelLayout {
    Bgrx32,  // bytes blue, green, red, unused
    Bgr24,   // bytes blue, green, red
    Rgb555,  // 16-bit little-endian words, 5 bits each of red, green, blue
};

struct VideoInput {
    PixelLayout layout = PixelLayout::Bgrx32;
    int width = 0;
    int height = 0;
    bool bottomUp = false;
    size_t stride = 0;      // bytes per row, padded to 4
    size_t frameBytes = 0;  // bytes a sample must hold
    int64_t averageTimePerFrame = 0;
};

// Empty when the type is not uncompressed RGB32, RGB24 or RGB555 video with
// a consistent bitmap header, an even width (the encoder takes no odd
// widths), a positive frame period, and a frame below 2 GiB. An 8-bit type
// is refused: its colour table does not fit the format block.
std::optional<VideoInput> ReadVideoInput(const MediaType& type);

}  // namespace platform::mediawriter
