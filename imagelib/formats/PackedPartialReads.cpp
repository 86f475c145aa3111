// Partial reads of the packed formats: thumbnails, single pixels and bands
// of rows, each reading only the rows it needs.
#include "PackedPartialReads.h"

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "InputFile.h"
#include "PackedImageSteps.h"
#include "PackedWords.h"
#include "PixelMemory.h"
#include "RefusalReasons.h"
#include "Sampling.h"
#include "SizeGuard.h"
#include "TCINImage.h"
#include "TDPXImage.h"

namespace pixio {

template <class Image>
int PackedPartialReads<Image>::ReadThumb(Image& image, const char* path, unsigned& width,
                                         unsigned& height, TIMAGEINFO& description)
{
    // The header read below replaces image.info, so the description of the thumbnail held before
    // this call is kept here for the reuse test.
    const TIMAGEINFO previous = image.info;
    // A request naming neither dimension yields nothing; one given dimension lets
    // CompleteThumbSize derive the other.
    if (width == 0 && height == 0)
        return 0;
    // The header read releases pixels held under another description: an
    // owned buffer of the previous thumbnail is set aside first, to be filled
    // again when this thumbnail has the same size, and freed otherwise.
    std::unique_ptr<uint8_t, PixelDeleter> aside;
    // Only an owned 8-bit buffer with no 16-bit buffer is set aside; an external buffer stays the
    // caller's.
    if (!image.external && image.buffer8 && !image.buffer16) {
        aside.reset(image.buffer8);
        image.buffer8 = nullptr;
    }
    InputFile file;
    int nativeOrder = 1;
    if (!file.Open(path) || !PackedImageSteps<Image>::ReadHeader(image, file, nativeOrder))
        return 0;
    // Files read sample by sample have no packed words to sample here, so they go through a whole
    // read and resize instead.
    if (!image.packed)
        return ThumbOfSamples(image, path, width, height, description);
    const TIMAGEINFO full = image.info;
    uint64_t bytes = 0, fileBytes = 0;
    if (!Image::CompleteThumbSize(full.width, full.height, width, height) ||
        !PixelBufferBytes({3, width, height}, bytes) ||
        !PixelBufferBytes({4, full.width, full.height}, fileBytes))
        return 0;
    uint64_t fileSize = 0;
    // The file must hold the data offset plus four bytes for every full-size pixel, even though
    // only some rows are read. When the size cannot be learned, the check is skipped.
    if (file.Size(fileSize) && !HoldsBytes(fileSize, image.DataOffset(), fileBytes))
        return 0;
    TIMAGEINFO thumb = full;
    thumb.width = width;
    thumb.height = height;
    thumb.bitDepth = 8;
    thumb.colorModel = CM_BGR;
    // The buffer of the previous thumbnail of this file, at this size, is
    // filled again.
    const bool reuse = description.width != 0 && description == full && previous == thumb && aside;
    image.ClearImageBuffer();
    if (reuse)
        image.InstallBuffer(aside.release(), 0);
    else if (!image.AcquireReadBuffer(nullptr, 0, bytes))
        return image.FailWithoutBuffer();
    // A caller passing a zero-width description receives the full image's description.
    if (description.width == 0)
        description = full;
    if (!SampleRows(image, file, nativeOrder == 0, width, height))
        return image.FailWithoutBuffer();
    image.info = thumb;
    // The image now holds decoded 8-bit pixels, not packed words, so it is marked unpacked (-1).
    image.SetPackedState(-1);
    return 1;
}

template <class Image>
int PackedPartialReads<Image>::ThumbOfSamples(Image& image, const char* path, unsigned& width,
                                              unsigned& height, TIMAGEINFO& description)
{
    return image.ReadThumbThroughResize(path, width, height, description) &&
                   image.ChangeBitDepth(8, 0) &&
                   image.ChangeColorModel(CM_BGR, 0.222f, 0.707f, 0.071f)
               ? 1
               : image.FailWithoutBuffer();
}

// Point-samples the thumbnail from the full-size stored rows. For example, 2048 rows down to 256
// gives a step of 8. Only the chosen rows are read, each whole at 4 bytes per pixel. Three bytes
// per pixel are written with no row padding, matching the {3, width, height} buffer that ReadThumb
// allocated.
template <class Image>
bool PackedPartialReads<Image>::SampleRows(Image& image, InputFile& file, bool swapped,
                                           unsigned width, unsigned height)
{
    const TIMAGEINFO& full = image.info;
    const float stepY = static_cast<float>(full.height) / static_cast<float>(height);
    const float stepX = static_cast<float>(full.width) / static_cast<float>(width);
    const auto rows = AccumulatedPositions(height, stepY, full.height);
    const auto columns = AccumulatedPositions(width, stepX, full.width);
    const uint64_t rowBytes = uint64_t{4} * full.width;
    ScratchBlock line = AllocateScratch(rowBytes);
    UnpackOrder order;
    if (!line || !UnpackOrderFor(full.colorModel, CM_BGR, order))
        return false;
    const int packing = image.PackingCode();
    const uint64_t start = image.DataOffset();
    uint8_t* out = image.buffer8;
    for (uint32_t row : rows) {
        // row widens to 64 bits against rowBytes, so offsets past 4 GiB do not wrap.
        if (!file.ReadAt(start + row * rowBytes, line.get(), rowBytes))
            return false;
        for (uint32_t column : columns) {
            const uint32_t word = LoadWord(line.get() + size_t{4} * column, swapped);
            for (unsigned c = 0; c < 3; ++c)
                *out++ = static_cast<uint8_t>(
                    TenToEight(SampleOf(word, packing, static_cast<unsigned>(order.samples[c]))));
        }
    }
    return true;
}

template <class Image>
int PackedPartialReads<Image>::GetPixelValueFromFile(Image& image, const char* path, int x, int y,
                                                     int& valueCount, unsigned* values,
                                                     int& bitDepth)
{
    if (!Image::ClearPixelValues(valueCount, values))
        return 0;
    InputFile file;
    int nativeOrder = 1;
    if (!file.Open(path) || !PackedImageSteps<Image>::ReadHeader(image, file, nativeOrder))
        return 0;
    if (!image.packed)
        return PixelOfSamples(image, path, x, y, valueCount, values, bitDepth);
    if (!image.AcceptPixelRequest(x, y, valueCount, 3, bitDepth, 10))
        return 0;
    const TIMAGEINFO& info = image.info;
    // In right-origin orientations x counts from the left of the picture, so the stored column is
    // mirrored. For example, width 100 and x 10 give column 89.
    const bool mirrored = info.orientation == OR_TOPRIGHT || info.orientation == OR_BOTTOMRIGHT;
    const uint64_t column = mirrored ? info.width - 1 - static_cast<unsigned>(x) : x;
    // There are no row pads, so for width 100, column 89 and row 2 the word lies 4 × (89 + 200) =
    // 1156 bytes past the data offset.
    const uint64_t at = image.DataOffset() + 4 * (column + uint64_t{info.width} * y);
    uint8_t bytes[4];
    UnpackOrder order;
    if (!file.ReadAt(at, bytes, sizeof bytes) || !UnpackOrderFor(info.colorModel, CM_RGB, order))
        return 0;
    const uint32_t word = LoadWord(bytes, nativeOrder == 0);
    const int packing = image.PackingCode();
    for (unsigned c = 0; c < 3; ++c)
        values[c] =
            TenToThirtyTwo(SampleOf(word, packing, static_cast<unsigned>(order.samples[c])));
    return 1;
}

template <class Image>
int PackedPartialReads<Image>::PixelOfSamples(Image& image, const char* path, int x, int y,
                                              int& valueCount, unsigned* values, int& bitDepth)
{
    const unsigned channels = image.GetChannelNumber();
    const unsigned depth = image.info.bitDepth;
    int nativeOrder = 1;
    // The channel count and depth come from the header just read. A full read then decodes the
    // whole image to find one pixel.
    if (!image.AcceptPixelRequest(x, y, valueCount, channels, bitDepth, static_cast<int>(depth)) ||
        !image.ReadImage(path, nativeOrder, nullptr, 0, 1, nullptr, nullptr))
        return 0;
    const TIMAGEINFO& info = image.info;
    const bool mirrored = info.orientation == OR_TOPRIGHT || info.orientation == OR_BOTTOMRIGHT;
    const uint64_t column = mirrored ? info.width - 1 - static_cast<unsigned>(x) : x;
    const uint64_t first = (column + uint64_t{info.width} * y) * channels;
    for (unsigned c = 0; c < channels; ++c)
        values[c] = depth == 8 ? image.buffer8[first + c] * 0x01010101u
                               : image.buffer16[first + c] * 0x00010001u;
    return 1;
}

template <class Image>
int PackedPartialReads<Image>::ReadImageToRectBuffer(Image& image, void* handle, int& nativeOrder,
                                                     TIMAGEINFO& description, int destWidth,
                                                     int rowCount, int firstRow,
                                                     int destBitsPerPixel, void* destBuffer)
{
    // Only 32-bit destinations are taken, since each packed word is copied as one destination
    // pixel without unpacking.
    if (!handle || !destBuffer || destBitsPerPixel != 32)
        return 0;
    // A duplicate shares the caller's file position and leaves its handle open.
    InputFile file;
    if (!file.Adopt(dup(*static_cast<int*>(handle))) ||
        !PackedImageSteps<Image>::ReadHeader(image, file, nativeOrder))
        return 0;
    // Sample-by-sample files have no words to copy, so the request is refused with a recorded
    // reason.
    if (!image.packed)
        return image.Refuse(reasons::kBandOfSamples);
    const TIMAGEINFO& info = image.info;
    if (destWidth < 0 || static_cast<unsigned>(destWidth) < info.width || firstRow < 0 ||
        rowCount <= 0 || static_cast<unsigned>(firstRow) >= info.height || info.width == 0)
        return 0;
    // The band is cut at the last row. With 1080 rows, firstRow 1000 and rowCount 200, 80 rows are
    // copied.
    const unsigned rows = std::min(static_cast<unsigned>(rowCount), info.height - firstRow);
    const uint64_t rowBytes = uint64_t{4} * info.width;
    const uint64_t pitch = uint64_t{4} * static_cast<unsigned>(destWidth);
    const uint64_t start = image.DataOffset() + rowBytes * static_cast<unsigned>(firstRow);
    uint64_t fileSize = 0;
    if (file.Size(fileSize) && !HoldsBytes(fileSize, start, rowBytes * rows))
        return 0;
    // The image keeps no pixels of its own; the words go straight to the caller's surface.
    image.ClearImageBuffer();
    if (!file.Seek(start))
        return 0;
    auto* dest = static_cast<uint8_t*>(destBuffer);
    // When the destination pitch equals the stored row length, the band is contiguous and read in
    // one call. Otherwise each row lands at its pitch, leaving any extra words of a destination
    // row untouched.
    if (pitch == rowBytes) {
        if (!file.Read(dest, rowBytes * rows))
            return 0;
    } else {
        for (unsigned row = 0; row < rows; ++row) {
            if (!file.Read(dest + row * pitch, rowBytes))
                return 0;
        }
    }
    description = info;
    description.bitDepth = 8;
    // The description reports the words as 8-bit B, G, R, A at the stored width and height, while
    // the bytes stay in the file's order as reported through nativeOrder.
    description.colorModel = CM_BGRA;
    return 1;
}

// Explicit instantiations let both formats use the definitions kept in this file.
template class PackedPartialReads<TCINImage>;
template class PackedPartialReads<TDPXImage>;

}  // namespace pixio
