// TIFF single pixels: one scanline read straight from the file, or, for the
// files that cannot be read so, the pixel taken from the whole image.
#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "PixelMemory.h"
#include "TTIFImage.h"

namespace {

// A sample of a scanline scaled to 32 bits by repeating its bits.
unsigned Scaled(const uint8_t* line, size_t index, unsigned sampleBytes)
{
    if (sampleBytes == 1)
        return line[index] * 0x01010101u;
    uint16_t sample;
    std::memcpy(&sample, line + 2 * index, 2);
    return sample * 0x00010001u;
}

bool RightToLeft(TORIENTATION orientation)
{
    return orientation == OR_TOPRIGHT || orientation == OR_BOTTOMRIGHT;
}

bool TopFirst(TORIENTATION orientation)
{
    return orientation == OR_TOPLEFT || orientation == OR_TOPRIGHT;
}

}  // namespace

int TTIFImage::GetPixelValueFromFile(const char* path, int x, int y, int& valueCount,
                                     unsigned* values, int& bitDepth)
{
    if (!ClearPixelValues(valueCount, values))
        return 0;
    const int capacity = valueCount;
    int nativeOrder = 1;
    HandleGuard guard{*this};
    if (!OpenAndCheck(path, nativeOrder) || !HoldsPixelData())
        return 0;
    if (!AcceptPixelRequest(x, y, valueCount, GetChannelNumber(), bitDepth,
                            static_cast<int>(info.bitDepth)))
        return 0;
    // x counts from the picture's left edge; y is the row of the buffer a
    // read delivers: the file's row, or its column for a picture stored as
    // columns.
    const unsigned column = RightToLeft(info.orientation) ? info.width - 1 - x : x;
    const unsigned row = static_cast<unsigned>(y);
    const bool turned = StoresColumns();
    if (ReadsByScanline() && ReadPixelFromFile(turned ? row : column, turned ? column : row, values))
        return 1;
    CloseFile();
    return ReadPixelFromImage(path, x, y, capacity, valueCount, values, bitDepth);
}

bool TTIFImage::ReadPixelFromFile(unsigned column, unsigned y, unsigned* values)
{
    pixio::ScratchBlock line = pixio::AllocateScratch(TIFFScanlineSize64(handle));
    if (!line)
        return false;
    const unsigned sampleBytes = info.bitDepth / 8;
    const unsigned channels = GetChannelNumber();
    int64_t lastRow = -1;
    if (photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(handle, TIFFTAG_COLORMAP, &red, &green, &blue) ||
            !ReadScanline(line.get(), y, 0, lastRow))
            return false;
        uint16_t index = line[column];
        if (sampleBytes == 2)
            std::memcpy(&index, line.get() + 2 * column, 2);
        const uint16_t* maps[] = {red, green, blue};
        for (unsigned c = 0; c < 3; ++c)
            values[c] = sampleBytes == 1 ? (maps[c][index] >> 8) * 0x01010101u
                                         : maps[c][index] * 0x00010001u;
        return true;
    }
    if (info.intlMode == IM_PLANAR) {
        for (unsigned c = 0; c < channels; ++c) {
            int64_t planeRow = -1;
            if (!ReadScanline(line.get(), y, c, planeRow))
                return false;
            values[c] = Scaled(line.get(), column, sampleBytes);
        }
        return true;
    }
    if (!ReadScanline(line.get(), y, 0, lastRow))
        return false;
    for (unsigned c = 0; c < channels; ++c)
        values[c] = Scaled(line.get(), size_t{column} * channels + c, sampleBytes);
    return true;
}

int TTIFImage::ReadPixelFromImage(const char* path, int x, int y, int capacity, int& valueCount,
                                  unsigned* values, int& bitDepth)
{
    const TORIENTATION fileOrientation = info.orientation;
    int nativeOrder = 1;
    if (!ReadImage(path, nativeOrder, nullptr, 0, 1, nullptr, nullptr))
        return 0;
    // libtiff's raster holds the picture bottom row first, left to right;
    // otherwise the buffer holds the file's rows and columns.
    unsigned row = static_cast<unsigned>(y);
    unsigned column = RightToLeft(fileOrientation) ? info.width - 1 - x : x;
    if (info.orientation != fileOrientation) {
        row = TopFirst(fileOrientation) ? info.height - 1 - y : y;
        column = static_cast<unsigned>(x);
    }
    const unsigned channels = GetChannelNumber();
    const unsigned count = std::min(channels, static_cast<unsigned>(capacity));
    const size_t pixels = size_t{info.width} * info.height;
    const size_t pixel = size_t{row} * info.width + column;
    for (unsigned c = 0; c < count; ++c) {
        const size_t at = info.intlMode == IM_PLANAR ? c * pixels + pixel : pixel * channels + c;
        values[c] = info.bitDepth == 8 ? buffer8[at] * 0x01010101u : buffer16[at] * 0x00010001u;
    }
    valueCount = static_cast<int>(count);
    bitDepth = static_cast<int>(info.bitDepth);
    return 1;
}
