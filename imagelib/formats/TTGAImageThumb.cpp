// Targa thumbnails: a reduced copy by point sampling. Run-length files and
// files of expanded pixels are read whole and resized; the others are
// sampled row by row straight from the file.
#include <cstring>

#include "InputFile.h"
#include "PixelMemory.h"
#include "Sampling.h"
#include "SizeGuard.h"
#include "TTGAImage.h"

int TTGAImage::ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& description)
{
    // Saved before the header read replaces the description, so the reuse test below can tell
    // whether the buffer already held this image.
    const TIMAGEINFO previous = info;
    pixio::InputFile file;
    int nativeOrder = 1;
    if (!file.Open(path) || !ReadHeader(file, nativeOrder))
        return 0;
    const TIMAGEINFO full = info;
    if (!CompleteThumbSize(full.width, full.height, width, height))
        return 0;
    uint64_t bytes = 0;
    if (!pixio::PixelBufferBytes({GetChannelNumber(), width, height}, bytes))
        return 0;

    // Run-length rows cannot be read at arbitrary offsets, and expanded pixels differ from the
    // stored ones, so these files are read whole and then resized.
    if (IsRunLength() || Expands()) {
        if (!ReadImage(path, nativeOrder, nullptr, 0, 1, nullptr, nullptr))
            return 0;
        description = full;
        return ResizeNearest(width, height);
    }

    uint64_t fileSize = 0;
    // When the file's size is unknown, the check is skipped; otherwise every uncompressed row
    // (scanline size times full height) must lie inside the file.
    if (file.Size(fileSize) && !HoldsPixelData(fileSize, uint64_t{GetScanlineSize()} * full.height))
        return 0;
    // The buffer is kept when it already holds this very image at full size.
    const bool reuse = description.width != 0 && description == full && previous == full &&
                       width == full.width && height == full.height && buffer8 && !buffer16;
    if (!reuse) {
        ClearImageBuffer();
        if (!AcquireReadBuffer(nullptr, 0, bytes))
            return FailWithoutBuffer();
    }
    // A caller's filled description is left as it is; an empty one receives the full-size
    // description.
    if (description.width == 0)
        description = full;
    if (!SampleThumbRows(file, width, height))
        return FailWithoutBuffer();
    // The held description takes the thumbnail's size, while the caller's description keeps the
    // full size.
    info.width = width;
    info.height = height;
    return 1;
}

int TTGAImage::SampleThumbRows(pixio::InputFile& file, unsigned width, unsigned height)
{
    const unsigned channels = GetChannelNumber();
    const unsigned fileStride = GetScanlineSize();
    // Source rows per thumbnail row: 100 rows sampled into 25 give a step of 4.0.
    const float stepY = static_cast<float>(info.height) / static_cast<float>(height);
    const float stepX = static_cast<float>(info.width) / static_cast<float>(width);
    const auto rows = pixio::AccumulatedPositions(height, stepY, info.height);
    const auto columns = pixio::AccumulatedPositions(width, stepX, info.width);
    pixio::ScratchBlock line = pixio::AllocateScratch(fileStride);
    if (!line)
        return 0;
    const uint64_t start = PixelDataOffset();
    uint8_t* out = buffer8;
    for (uint32_t row : rows) {
        // Uncompressed rows have a fixed stride, so each sampled row is read directly at its own
        // offset.
        if (!file.ReadAt(start + uint64_t{row} * fileStride, line.get(), fileStride))
            return 0;
        for (uint32_t column : columns) {
            std::memcpy(out, line.get() + size_t{column} * channels, channels);
            out += channels;
        }
    }
    return 1;
}
