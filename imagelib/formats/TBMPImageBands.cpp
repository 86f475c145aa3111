// BMP reads of part of a file: a band of rows straight into a caller's
// buffer, and thumbnails point-sampled row by row from the file.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "InputFile.h"
#include "PaddedRows.h"
#include "PixelMemory.h"
#include "RefusalReasons.h"
#include "Sampling.h"
#include "SizeGuard.h"
#include "TBMPImage.h"

namespace {

// The band read takes its header and colour masks from the first block of
// the file; shorter files cannot be read this way.
constexpr size_t kFirstBlock = 512;

}  // namespace

// The handle is taken as pointing to an int file descriptor. The header and masks come from the
// first block, then the rows go straight into destBuffer. description is written only on success.
int TBMPImage::ReadImageToRectBuffer(void* handle, int& nativeOrder, TIMAGEINFO& description,
                                     int destWidth, int rowCount, int firstRow,
                                     int destBitsPerPixel, void* destBuffer)
{
    if (!handle || !destBuffer)
        return 0;
    // A duplicate shares the caller's file position and leaves its handle open.
    pixio::InputFile file;
    if (!file.Adopt(dup(*static_cast<int*>(handle))))
        return 0;
    uint8_t first[kFirstBlock];
    if (!file.Read(first, sizeof first))
        return 0;
    std::memcpy(header, first, kHeaderSize);
    // The 458 bytes after the 54-byte header are offered, and TakeMasks keeps what it needs from
    // them.
    TakeMasks(first + kHeaderSize, sizeof first - kHeaderSize);
    uint64_t bytes = 0;
    if (!Initialize(nativeOrder) || !ReadPalette(file) || !ImageBytes(bytes))
        return 0;
    if (format.IsRunLength())
        return Refuse(pixio::reasons::kBandOfRunLength);
    // The destination depth must equal the held one exactly, because rows are copied or expanded
    // with no depth conversion. destWidth may exceed the image width but not fall short of it.
    const int bits = info.colorModel == CM_BGR ? 24 : 32;
    if (destBitsPerPixel != bits || destWidth < 0 || static_cast<unsigned>(destWidth) < info.width)
        return 0;
    if (firstRow < 0 || rowCount <= 0 || static_cast<unsigned>(firstRow) >= info.height)
        return 0;
    // The band stops at the last row: height 100, firstRow 90 and rowCount 20 read 10 rows.
    const unsigned rows = std::min(static_cast<unsigned>(rowCount), info.height - firstRow);
    const uint64_t fileRow = FileRowBytes();
    const uint64_t start = PixelDataOffset() + fileRow * static_cast<unsigned>(firstRow);
    uint64_t fileSize = 0;
    // The length check runs only when the size is known; otherwise a short file shows up as a
    // failed read.
    if (file.Size(fileSize) && !pixio::HoldsBytes(fileSize, start, fileRow * rows))
        return 0;
    ClearImageBuffer();
    // Destination rows are padded to 4 bytes: 101 pixels of 3 channels take 303 bytes, padded to
    // 304.
    const uint64_t stride = pixio::PaddedRowBytes(uint64_t{GetChannelNumber()} * destWidth);
    if (!file.Seek(start) || !ReadBand(file, rows, stride, static_cast<uint8_t*>(destBuffer)))
        return 0;
    description = info;
    return 1;
}

bool TBMPImage::ReadBand(pixio::InputFile& file, unsigned rows, uint64_t stride,
                         uint8_t* destination)
{
    const uint64_t fileRow = FileRowBytes();
    const bool asIs = format.IsStoredAsIs();
    // When stored rows already match the destination stride, the whole band moves in one read.
    if (asIs && stride == fileRow)
        return file.Read(destination, fileRow * rows);
    pixio::ScratchBlock line = pixio::AllocateScratch(fileRow);
    if (!line)
        return false;
    for (unsigned row = 0; row < rows; ++row) {
        uint8_t* out = destination + row * stride;
        // Rows stored as they are but narrower than the stride are read one by one, and the bytes
        // past fileRow in each destination row are not touched.
        if (asIs) {
            if (!file.Read(out, fileRow))
                return false;
            continue;
        }
        if (!file.Read(line.get(), fileRow))
            return false;
        // Every other form passes through one scratch row and is expanded to info.width pixels at
        // the destination row.
        format.ExpandRow(line.get(), palette, out, info.width);
    }
    return true;
}

int TBMPImage::ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& description)
{
    const TIMAGEINFO previous = info;
    pixio::InputFile file;
    int nativeOrder = 1;
    if (!file.Open(path) || !ReadHeader(file, nativeOrder))
        return 0;
    // The full size is kept because info is set to the thumbnail size at the end.
    const TIMAGEINFO full = info;
    if (!CompleteThumbSize(full.width, full.height, width, height))
        return 0;
    const uint64_t thumbRow = pixio::PaddedRowBytes(uint64_t{GetChannelNumber()} * width);
    uint64_t bytes = 0;
    if (!pixio::PixelBufferBytes({thumbRow, height}, bytes))
        return 0;
    uint64_t fileSize = 0;
    if (file.Size(fileSize) && !HoldsPixelRows(fileSize))
        return 0;
    if (!PrepareThumbBuffer(previous, full, description, width, height, bytes))
        return 0;
    if (!SampleThumbRows(file, width, height))
        return FailWithoutBuffer();
    info.width = width;
    info.height = height;
    return 1;
}

int TBMPImage::SampleThumbRows(pixio::InputFile& file, unsigned width, unsigned height)
{
    const unsigned channels = GetChannelNumber();
    const size_t thumbRow = pixio::PaddedRowBytes(uint64_t{channels} * width);
    // The steps map thumbnail positions onto stored ones: 1000 rows sampled to 100 give a step of
    // 10.
    const float stepY = static_cast<float>(info.height) / static_cast<float>(height);
    const float stepX = static_cast<float>(info.width) / static_cast<float>(width);
    const auto rows = pixio::AccumulatedPositions(height, stepY, info.height);
    const auto columns = pixio::AccumulatedPositions(width, stepX, info.width);
    // Stored rows as they are, expanded one at a time, or the whole
    // run-length picture decoded first.
    const uint64_t fileRow = format.IsRunLength() ? 0 : FileRowBytes();
    const uint64_t pixelRow = uint64_t{info.width} * 4;
    // Run-length data cannot be entered at a given row, so the whole picture is decoded into the
    // scratch block at info.width x 4 bytes a row.
    const uint64_t pixelBytes = format.IsRunLength() ? pixelRow * info.height : pixelRow;
    pixio::ScratchBlock line = pixio::AllocateScratch(fileRow);
    pixio::ScratchBlock pixels = pixio::AllocateScratch(pixelBytes);
    uint64_t fileSize = 0;
    if ((fileRow && !line) || !pixels || !file.Size(fileSize))
        return 0;
    if (format.IsRunLength() && !ReadRunLength(file, fileSize, pixels.get()))
        return 0;
    const uint64_t start = PixelDataOffset();
    uint8_t* out = buffer8;
    for (uint32_t row : rows) {
        const uint8_t* source = pixels.get() + row * pixelRow;
        if (!format.IsRunLength()) {
            // Only sampled rows are read, each at its own offset, so a thumbnail of a large file
            // touches few rows.
            if (!file.ReadAt(start + row * fileRow, line.get(), fileRow))
                return 0;
            source = line.get();
            if (!format.IsStoredAsIs()) {
                format.ExpandRow(line.get(), palette, pixels.get(), info.width);
                source = pixels.get();
            }
        }
        uint8_t* pixel = out;
        for (uint32_t column : columns) {
            std::memcpy(pixel, source + size_t{column} * channels, channels);
            pixel += channels;
        }
        // The bytes from the last sampled pixel to the padded row end are zeroed: 5 pixels of 3
        // channels fill 15 bytes of a 16-byte row.
        std::memset(pixel, 0, out + thumbRow - pixel);
        out += thumbRow;
    }
    return 1;
}
