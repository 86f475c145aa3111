// Steps of the file operations that several format classes share: the
// display-ready read, the overlay row copy and the path form of the band read.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "InputFile.h"
#include "TImage.h"

// Reads the whole picture with ReadImage and then converts it in place to the display layout; when
// the read fails, no conversion is tried.
int TImage::ReadGraphicCardFriendlyImageByConversion(const char* path, int& nativeOrder,
                                                     void* buffer, unsigned bufferSize)
{
    if (!ReadImage(path, nativeOrder, buffer, bufferSize, 1, nullptr, nullptr))
        return 0;
    return ConvertToFrame(buffer, bufferSize);
}

// A picture already in 8-bit, pixel-interleaved BGRA returns at once. Otherwise bit depth, colour
// model and interleave change in that order, and a failure returns 0 with the earlier changes
// kept.
int TImage::ConvertToFrame(void* buffer, unsigned bufferSize)
{
    if (info.bitDepth == 8 && info.intlMode == IM_PIXEL && info.colorModel == CM_BGRA)
        return 1;
    if (!ChangeBitDepth(8, 0) || !ChangeColorModel(CM_BGRA, 0.222f, 0.707f, 0.071f) ||
        !ChangeInterleaveMode(IM_PIXEL))
        return 0;
    // Without a caller buffer, or when the pixels already sit in it, the converted image stays
    // where it is.
    if (!buffer || GetImageBuffer() == buffer)
        return 1;
    const unsigned bytes = GetBufferByteSize();
    // A caller buffer too small for the converted pixels gives 0, and the image keeps its own
    // buffer.
    if (bytes > bufferSize)
        return 0;
    // The pixels are copied out of buffer8 before ClearImageBuffer, and only then is the caller's
    // buffer installed as the image's.
    std::memcpy(buffer, buffer8, bytes);
    ClearImageBuffer();
    InstallBuffer(buffer, 1);
    return 1;
}

// Records the reason and returns 0, so a failing path can end with return Refuse(...).
int TImage::Refuse(const char* reason)
{
    refusal = reason;
    return 0;
}

int TImage::ReadOverlayThroughMemFile(void* block, int blockSize, TImage* target)
{
    // Checked before the cast to unsigned, where -1 would become 4294967295.
    if (blockSize < 0)
        return 0;
    int nativeOrder = 1;
    if (!ReadMemFileImage(static_cast<unsigned char*>(block), static_cast<unsigned>(blockSize),
                          nativeOrder, 1))
        return 0;
    return CopyRowsIntoOverlayTarget(target);
}

int TImage::CopyRowsIntoOverlayTarget(TImage* target) const
{
    const auto* source = static_cast<const uint8_t*>(GetImageBuffer());
    if (!target || !source)
        return 0;
    // Measured before the layout fields change, so it is the size of the buffer the target already
    // has; width and height are not copied.
    const unsigned capacity = target->GetBufferByteSize();
    target->info.bitDepth = info.bitDepth;
    target->info.intlMode = info.intlMode;
    target->info.orientation = info.orientation;
    target->info.colorModel = info.colorModel;
    return CopyRowsInto(target, capacity);
}

// Copies min(source height, target height, capacity / destStride) rows. Example: 100 source rows
// of 400 bytes, a target of 80 rows of 300 bytes and capacity 15000 give min(100, 80, 50) = 50
// rows of 300 bytes each; bytes past rowBytes in wider target rows stay as they were.
int TImage::CopyRowsInto(TImage* target, uint64_t capacity) const
{
    const auto* source = static_cast<const uint8_t*>(GetImageBuffer());
    auto* dest = target ? static_cast<uint8_t*>(target->GetImageBuffer()) : nullptr;
    if (!source || !dest)
        return 0;
    const unsigned sourceStride = GetScanlineSize();
    const unsigned destStride = target->GetScanlineSize();
    // A zero target stride copies nothing; the check also keeps capacity / destStride from
    // dividing by zero.
    if (destStride == 0)
        return 1;
    // A target whose buffer is smaller than its new layout gets the rows it holds.
    const unsigned rows = static_cast<unsigned>(
        std::min<uint64_t>({info.height, target->info.height, capacity / destStride}));
    if (sourceStride == destStride) {
        std::memcpy(dest, source, static_cast<size_t>(sourceStride) * rows);
        return 1;
    }
    const unsigned rowBytes = std::min(sourceStride, destStride);
    for (unsigned row = 0; row < rows; ++row)
        std::memcpy(dest + static_cast<size_t>(row) * destStride,
                    source + static_cast<size_t>(row) * sourceStride, rowBytes);
    return 1;
}

int TImage::ReadImageToRectBufferFromPath(const char* path, int& nativeOrder, TIMAGEINFO& out,
                                          int destWidth, int rowCount, int firstRow,
                                          int destBitsPerPixel, void* destBuffer)
{
    // The descriptor's address is passed on as the opaque source, and the file is closed whatever
    // the read returns.
    int fd = pixio::InputFile::OpenRegular(path);
    if (fd < 0)
        return 0;
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const int result = ReadImageToRectBuffer(static_cast<void*>(&fd), nativeOrder, out, destWidth,
                                             rowCount, firstRow, destBitsPerPixel, destBuffer);
    close(fd);
    return result;
}

bool TImage::PrepareThumbBuffer(const TIMAGEINFO& previous, const TIMAGEINFO& full,
                                TIMAGEINFO& description, unsigned width, unsigned height,
                                uint64_t bytes)
{
    // The existing 8-bit buffer is kept only when description, previous and the requested size all
    // match full and there is no 16-bit buffer; otherwise a new one of bytes is acquired.
    const bool reuse = description.width != 0 && description == full && previous == full &&
                       width == full.width && height == full.height && buffer8 && !buffer16;
    if (!reuse) {
        ClearImageBuffer();
        if (!AcquireReadBuffer(nullptr, 0, bytes))
            return false;
    }
    // An unset description (width 0) takes the full picture's.
    if (description.width == 0)
        description = full;
    return true;
}

bool TImage::ClearPixelValues(int valueCount, unsigned* values)
{
    // A zero or negative count succeeds without touching values, even when it is null.
    if (valueCount <= 0)
        return true;
    if (!values)
        return false;
    std::fill_n(values, valueCount, 0u);
    return true;
}

bool TImage::AcceptPixelRequest(int x, int y, int& valueCount, unsigned channels, int& bitDepth,
                                int depth) const
{
    // Example: with 3 channels, valueCount 4 is accepted and narrowed to 3, and valueCount 2 is
    // refused with both outputs untouched.
    if (x < 0 || y < 0 || static_cast<unsigned>(x) >= info.width ||
        static_cast<unsigned>(y) >= info.height || valueCount < static_cast<int>(channels))
        return false;
    valueCount = static_cast<int>(channels);
    bitDepth = depth;
    return true;
}

int TImage::ReadThumbThroughResize(const char* path, unsigned& width, unsigned& height,
                                   TIMAGEINFO& description)
{
    int nativeOrder = 1;
    if ((width == 0 && height == 0) || !PeekImageInfo(path, nativeOrder))
        return 0;
    // Copied because ReadImage and ResizeNearest change info, while description must report the
    // full size.
    const TIMAGEINFO full = info;
    if (!CompleteThumbSize(full.width, full.height, width, height) ||
        !ReadImage(path, nativeOrder, nullptr, 0, 1, nullptr, nullptr))
        return 0;
    description = full;
    return ResizeNearest(width, height);
}
