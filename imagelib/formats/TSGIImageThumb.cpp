// SGI thumbnails and overlays: reduced 8-bit interleaved copies point-
// sampled from the planes of a verbatim file, and in-memory files decoded
// into another image's buffer.
#include <cstring>

#include "InputFile.h"
#include "PixelMemory.h"
#include "Sampling.h"
#include "SizeGuard.h"
#include "TSGIImage.h"
#include "TempBlockFile.h"

namespace {

// The plane each output channel comes from: grey; B, G, R from R, G, B
// planes; B, G, R, A.
constexpr unsigned kGreyPlanes[] = {0};
constexpr unsigned kBgrPlanes[] = {2, 1, 0};
constexpr unsigned kBgraPlanes[] = {2, 1, 0, 3};

const unsigned* PlanesOf(unsigned channels)
{
    if (channels == 1)
        return kGreyPlanes;
    return channels == 3 ? kBgrPlanes : kBgraPlanes;
}

}  // namespace

int TSGIImage::ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& description)
{
    const TIMAGEINFO previous = info;
    pixio::InputFile file;
    int nativeOrder = 1;
    if (!file.Open(path) || !ReadHeader(file, nativeOrder))
        return 0;
    const TIMAGEINFO full = info;
    if (!CompleteThumbSize(full.width, full.height, width, height))
        return 0;
    if (runLength)
        return ReadRunLengthThumb(path, width, height, description);

    const unsigned channels = GetChannelNumber();
    uint64_t bytes = 0, imageBytes = 0, fileSize = 0;
    if (!pixio::PixelBufferBytes({channels, width, height}, bytes) ||
        !pixio::PixelBufferBytes({channels, full.bitDepth / 8, full.width, full.height}, imageBytes))
        return 0;
    if (file.Size(fileSize) && !pixio::HoldsBytes(fileSize, kHeaderSize, imageBytes))
        return 0;
    // The thumbnail holds 8-bit samples whatever the file's depth.
    info.bitDepth = 8;
    if (!PrepareThumbBuffer(previous, full, description, width, height, bytes) ||
        !SampleThumbRows(file, full, nativeOrder == 0, width, height))
        return FailWithoutBuffer();
    info.width = width;
    info.height = height;
    info.intlMode = IM_PIXEL;
    if (channels == 4) {
        info.colorModel = CM_BGRA;
        return 1;
    }
    // Grey samples become B, G, R pixels; colour is sampled as B, G, R.
    if (channels == 3)
        info.colorModel = CM_BGR;
    return ChangeColorModel(CM_BGR, 0.222f, 0.707f, 0.071f);
}

int TSGIImage::SampleThumbRows(pixio::InputFile& file, const TIMAGEINFO& full, bool bigEndian,
                               unsigned width, unsigned height)
{
    const unsigned channels = GetChannelNumber();
    const unsigned sampleBytes = full.bitDepth / 8;
    // The most significant byte of a sample: the first of a big-endian word.
    const unsigned high = sampleBytes == 2 && !bigEndian ? 1 : 0;
    const uint64_t scanline = uint64_t{sampleBytes} * full.width;
    const uint64_t plane = scanline * full.height;
    const float stepY = static_cast<float>(full.height) / static_cast<float>(height);
    const float stepX = static_cast<float>(full.width) / static_cast<float>(width);
    const auto rows = pixio::AccumulatedPositions(height, stepY, full.height);
    const auto columns = pixio::AccumulatedPositions(width, stepX, full.width);
    pixio::ScratchBlock lines = pixio::AllocateScratch(scanline * channels);
    if (!lines)
        return 0;
    const unsigned* planes = PlanesOf(channels);
    uint8_t* out = buffer8;
    for (uint32_t row : rows) {
        for (unsigned c = 0; c < channels; ++c) {
            if (!file.ReadAt(kHeaderSize + c * plane + row * scanline, lines.get() + c * scanline,
                             scanline))
                return 0;
        }
        for (uint32_t column : columns) {
            const size_t at = size_t{column} * sampleBytes + high;
            for (unsigned c = 0; c < channels; ++c)
                *out++ = lines[planes[c] * scanline + at];
        }
    }
    return 1;
}

int TSGIImage::ReadRunLengthThumb(const char* path, unsigned width, unsigned height,
                                  TIMAGEINFO& description)
{
    if (description.width == 0)
        description = info;
    int nativeOrder = 1;
    if (!ReadImage(path, nativeOrder, nullptr, 0, 1, nullptr, nullptr))
        return 0;
    return ResizeNearest(width, height) && ChangeBitDepth(8, 0) &&
                   ChangeColorModel(CM_BGR, 0.222f, 0.707f, 0.071f) &&
                   ChangeInterleaveMode(IM_PIXEL)
               ? 1
               : 0;
}

int TSGIImage::ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                           int /*option*/)
{
    if (!block || blockSize < 0 || !target)
        return 0;
    auto* bytes = static_cast<unsigned char*>(block);
    int nativeOrder = 1;
    // Samples taken in place from a big-endian block are still big-endian.
    int swapped = 0;
    if (ReadMemFileImage(bytes, static_cast<unsigned>(blockSize), nativeOrder, 1)) {
        swapped = nativeOrder == 0 ? 1 : 0;
    } else {
        pixio::TempBlockFile scratch;
        if (!scratch.Write(tempFolder, block, static_cast<size_t>(blockSize)) ||
            !ReadImage(scratch.Path(), nativeOrder, nullptr, 0, 1, nullptr, nullptr))
            return 0;
    }
    if (!ChangeBitDepth(8, swapped) || !ChangeInterleaveMode(IM_PIXEL) || !buffer8)
        return 0;
    return CopyRowsIntoOverlayTarget(target);
}
