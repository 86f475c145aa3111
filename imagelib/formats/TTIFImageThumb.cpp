// TIFF thumbnails and overlays: B, G, R thumbnails sampled scanline by
// scanline with an index mapping that keeps both ends, and in-memory files
// decoded through a "~tp" scratch file into another image's buffer.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "PixelMemory.h"
#include "SizeGuard.h"
#include "TTIFImage.h"
#include "TempBlockFile.h"
#include "TiffSamples.h"

namespace {

// Output position i of count takes source position (length - 1) * i /
// (count - 1): the first and the last are always taken.
std::vector<uint32_t> EndKeepingPositions(unsigned count, unsigned length)
{
    std::vector<uint32_t> positions(count);
    for (unsigned i = 0; count > 1 && i < count; ++i)
        positions[i] = static_cast<uint32_t>(uint64_t{length - 1} * i / (count - 1));
    return positions;
}

// The most significant byte of sample index of a scanline of 8- or 16-bit
// samples (16-bit samples arrive from libtiff in machine order).
uint8_t HighByte(const uint8_t* line, size_t index, unsigned sampleBytes)
{
    if (sampleBytes == 1)
        return line[index];
    uint16_t sample;
    std::memcpy(&sample, line + 2 * index, 2);
    return static_cast<uint8_t>(sample >> 8);
}

unsigned SampleAt(const uint8_t* line, size_t index, unsigned sampleBytes)
{
    if (sampleBytes == 1)
        return line[index];
    uint16_t sample;
    std::memcpy(&sample, line + 2 * index, 2);
    return sample;
}

}  // namespace

int TTIFImage::ReadThumb(const char* path, unsigned& width, unsigned& height,
                         TIMAGEINFO& description)
{
    const TIMAGEINFO previous = info;
    int nativeOrder = 1;
    HandleGuard guard{*this};
    if (!OpenAndCheck(path, nativeOrder) || !HoldsPixelData())
        return 0;
    const TIMAGEINFO full = info;
    uint64_t bytes = 0;
    if (!CompleteThumbSize(full.width, full.height, width, height) ||
        !pixio::PixelBufferBytes({3, width, height}, bytes))
        return 0;
    if (!SamplesThumbRows()) {
        CloseFile();
        return ReadThumbThroughImage(path, width, height, description);
    }
    // A held buffer is kept only when it can take the B, G, R pixels.
    if (GetBufferByteSize() < bytes)
        ClearImageBuffer();
    info.bitDepth = 8;
    if (!PrepareThumbBuffer(previous, full, description, width, height, bytes))
        return FailWithoutBuffer();
    if (!SampleThumbRows(full, width, height)) {
        CloseFile();
        return ReadThumbThroughImage(path, width, height, description);
    }
    info.width = width;
    info.height = height;
    info.intlMode = IM_PIXEL;
    info.colorModel = CM_BGR;
    return 1;
}

bool TTIFImage::SamplesThumbRows() const
{
    return ReadsByScanline() && Conversion() == pixio::PhotometricConversion::None;
}

bool TTIFImage::SampleThumbRows(const TIMAGEINFO& full, unsigned width, unsigned height)
{
    const bool palette = photometric == PHOTOMETRIC_PALETTE;
    const bool grey = full.colorModel == CM_GRAY;
    const bool planar = full.intlMode == IM_PLANAR && !grey;
    const unsigned filePixel = GetChannelNumber();
    const unsigned sampleBytes = full.bitDepth / 8;
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (palette && !TIFFGetField(handle, TIFFTAG_COLORMAP, &red, &green, &blue))
        return false;
    pixio::ScratchBlock line = pixio::AllocateScratch(TIFFScanlineSize64(handle));
    if (!line)
        return false;
    // A file storing the picture's columns as rows gives one thumbnail
    // column from each row it reads.
    const bool turned = StoresColumns();
    const auto rows = EndKeepingPositions(turned ? width : height, StoredHeight());
    const auto columns = EndKeepingPositions(turned ? height : width, StoredWidth());
    const size_t rowStep = turned ? 3 : size_t{3} * width;
    const size_t columnStep = turned ? size_t{3} * width : 3;
    // Planar files are read plane by plane, each pass filling one of the
    // three output bytes (the red plane the third).
    const unsigned passes = planar ? 3 : 1;
    for (unsigned pass = 0; pass < passes; ++pass) {
        int64_t lastRow = -1;
        for (size_t k = 0; k < rows.size(); ++k) {
            if (!ReadScanline(line.get(), rows[k], pass, lastRow))
                return false;
            uint8_t* out = buffer8 + k * rowStep;
            for (uint32_t column : columns) {
                if (palette) {
                    const unsigned index = SampleAt(line.get(), column, sampleBytes);
                    out[0] = static_cast<uint8_t>(blue[index] >> 8);
                    out[1] = static_cast<uint8_t>(green[index] >> 8);
                    out[2] = static_cast<uint8_t>(red[index] >> 8);
                } else if (planar) {
                    out[2 - pass] = HighByte(line.get(), column, sampleBytes);
                } else if (grey) {
                    out[0] = out[1] = out[2] = HighByte(line.get(), column, sampleBytes);
                } else {
                    const size_t first = size_t{column} * filePixel;
                    out[0] = HighByte(line.get(), first + 2, sampleBytes);
                    out[1] = HighByte(line.get(), first + 1, sampleBytes);
                    out[2] = HighByte(line.get(), first, sampleBytes);
                }
                out += columnStep;
            }
        }
    }
    return true;
}

int TTIFImage::ReadThumbThroughImage(const char* path, unsigned& width, unsigned& height,
                                     TIMAGEINFO& description)
{
    if (!ReadThumbThroughResize(path, width, height, description))
        return 0;
    return ChangeBitDepth(8, 0) && ChangeColorModel(CM_BGR, 0.222f, 0.707f, 0.071f) &&
                   ChangeInterleaveMode(IM_PIXEL)
               ? 1
               : 0;
}

int TTIFImage::ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                           int /*option*/)
{
    if (!block || blockSize <= 0 || !target)
        return 0;
    pixio::TempBlockFile scratch;
    if (!scratch.Write(tempFolder, block, static_cast<size_t>(blockSize)))
        return 0;
    int nativeOrder = 1;
    HandleGuard guard{*this};
    if (!OpenAndCheck(scratch.Path(), nativeOrder) || !HoldsPixelData())
        return 0;
    if (ReadsOverlayRowsDirectly())
        return ReadOverlayRows(target);
    CloseFile();
    if (!ReadImage(scratch.Path(), nativeOrder, nullptr, 0, 1, nullptr, nullptr) ||
        !ChangeBitDepth(8, 0) || !ChangeInterleaveMode(IM_PIXEL))
        return 0;
    return CopyRowsIntoOverlayTarget(target);
}

bool TTIFImage::ReadsOverlayRowsDirectly() const
{
    return info.bitDepth == 8 && photometric != PHOTOMETRIC_PALETTE &&
           (info.intlMode == IM_PIXEL || info.colorModel == CM_GRAY) && !StoresColumns() &&
           ReadsByScanline();
}

int TTIFImage::ReadOverlayRows(TImage* target)
{
    // The target's buffer holds what its old layout needed; the rows are
    // bounded by that capacity.
    const uint64_t capacity = target->GetBufferByteSize();
    TIMAGEINFO layout;
    target->GetImageInfo(layout);
    layout.bitDepth = 8;
    layout.intlMode = IM_PIXEL;
    layout.orientation = info.orientation;
    layout.colorModel = info.colorModel;
    target->SetImageInfo(layout);
    auto* dest = static_cast<uint8_t*>(target->GetImageBuffer());
    const unsigned fileStride = GetScanlineSize();
    pixio::ScratchBlock line = pixio::AllocateScratch(fileStride);
    if (!dest || !line)
        return 0;
    const unsigned destStride = target->GetScanlineSize();
    if (destStride == 0)
        return 1;
    const unsigned rowBytes = std::min(fileStride, destStride);
    const unsigned rows = static_cast<unsigned>(
        std::min<uint64_t>({info.height, layout.height, capacity / destStride}));
    // A row that cannot be read ends the copy; the rows before it stand.
    unsigned copied = 0;
    for (; copied < rows; ++copied) {
        if (TIFFReadScanline(handle, line.get(), copied, 0) < 0)
            break;
        std::memcpy(dest + size_t{copied} * destStride, line.get(), rowBytes);
    }
    const unsigned channels = GetChannelNumber();
    const pixio::SampleLayout converted{copied, rowBytes / channels, destStride, channels, 1};
    pixio::ConvertSamples(dest, converted, channels, Conversion());
    return 1;
}
