// TIFF whole-image reads: samples scanline by scanline (contiguous, every
// plane of separate-plane files, palette indices expanded), the photometric
// conversions, and libtiff's RGBA raster for what cannot be read by
// scanline.
#include <tiffio.h>

#include "PixelMemory.h"
#include "SizeGuard.h"
#include "TTIFImage.h"
#include "TiffSamples.h"

int TTIFImage::ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                         int /*toNative*/, TIMAGEINFO* description, TRECT* rect)
{
    if (description || rect)
        return 0;
    HandleGuard guard{*this};
    if (!OpenAndCheck(path, nativeOrder) || !HoldsPixelData())
        return 0;
    uint64_t bytes = 0;
    if (!pixio::PixelBufferBytes({GetChannelNumber(), info.bitDepth / 8, info.width, info.height},
                                 bytes))
        return 0;
    ClearImageBuffer();
    if (!ReadsByScanline())
        return ReadRgbaRaster(buffer, bufferSize);
    if (!AcquireReadBuffer(buffer, bufferSize, bytes))
        return FailWithoutBuffer();
    const bool read = photometric == PHOTOMETRIC_PALETTE ? ReadPaletteRows() : ReadSampleRows();
    if (!read)
        return ReadRgbaRaster(buffer, bufferSize);
    ConvertReadSamples();
    return 1;
}

bool TTIFImage::ReadSampleRows()
{
    const uint64_t rowBytes = GetScanlineSize();
    const unsigned planes = info.intlMode == IM_PLANAR ? GetChannelNumber() : 1;
    auto* out = static_cast<uint8_t*>(GetImageBuffer());
    for (unsigned plane = 0; plane < planes; ++plane) {
        for (uint32_t row = 0; row < info.height; ++row, out += rowBytes) {
            if (TIFFReadScanline(handle, out, row, static_cast<uint16_t>(plane)) < 0)
                return false;
        }
    }
    return true;
}

bool TTIFImage::ReadPaletteRows()
{
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(handle, TIFFTAG_COLORMAP, &red, &green, &blue))
        return false;
    pixio::ScratchBlock line = pixio::AllocateScratch(TIFFScanlineSize64(handle));
    if (!line)
        return false;
    const size_t rowSamples = size_t{info.width} * 3;
    for (uint32_t row = 0; row < info.height; ++row) {
        if (TIFFReadScanline(handle, line.get(), row, 0) < 0)
            return false;
        if (info.bitDepth == 8)
            pixio::ExpandPalette(line.get(), info.width, red, green, blue,
                                 buffer8 + row * rowSamples);
        else
            pixio::ExpandPalette(reinterpret_cast<const uint16_t*>(line.get()), info.width, red,
                                 green, blue, buffer16 + row * rowSamples);
    }
    return true;
}

void TTIFImage::ConvertReadSamples()
{
    const pixio::PhotometricConversion conversion = Conversion();
    const unsigned channels = GetChannelNumber();
    const size_t width = info.width;
    const pixio::SampleLayout layout =
        info.intlMode == IM_PLANAR
            ? pixio::SampleLayout{info.height, width, width, 1, width * info.height}
            : pixio::SampleLayout{info.height, width, width * channels, channels, 1};
    if (info.bitDepth == 8)
        pixio::ConvertSamples(buffer8, layout, channels, conversion);
    else
        pixio::ConvertSamples(buffer16, layout, channels, conversion);
}

int TTIFImage::ReadRgbaRaster(void* buffer, unsigned bufferSize)
{
    ClearImageBuffer();
    uint64_t bytes = 0;
    char message[1024];
    if (!pixio::PixelBufferBytes({4, info.width, info.height}, bytes) ||
        !TIFFRGBAImageOK(handle, message))
        return FailWithoutBuffer();
    // libtiff delivers the picture bottom row first, left to right, whatever
    // the file's orientation.
    info.bitDepth = 8;
    info.colorModel = CM_RGBA;
    info.intlMode = IM_PIXEL;
    info.orientation = OR_BOTTOMLEFT;
    const bool fits = buffer && bufferSize >= bytes;
    if (!AcquireReadBuffer(fits ? buffer : nullptr, bufferSize, bytes))
        return FailWithoutBuffer();
    // Stops at the first damaged strip or tile: a read that cannot fill
    // every row fails instead of leaving rows unwritten.
    auto* raster = reinterpret_cast<uint32_t*>(buffer8);
    if (!TIFFReadRGBAImage(handle, info.width, info.height, raster, 1))
        return FailWithoutBuffer();
    return 1;
}

int TTIFImage::ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int /*unpack*/,
                                            void* buffer, unsigned bufferSize)
{
    return ReadGraphicCardFriendlyImageByConversion(path, nativeOrder, buffer, bufferSize);
}
