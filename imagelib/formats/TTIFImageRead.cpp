// TIFF whole-image reads: samples scanline by scanline (contiguous, every
// plane of separate-plane files, palette indices expanded), the photometric
// conversions, and libtiff's RGBA raster for what cannot be read by
// scanline.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "PixelMemory.h"
#include "SizeGuard.h"
#include "TTIFImage.h"
#include "TiffSamples.h"
#include "Transpose.h"

// Reads the whole picture into the held buffer. It refuses requests for a description or a
// rectangle, sizes the buffer from the channels, sample bytes, width and height, and reads the
// stored rows. For a file that stores columns, it then turns those rows upright.
int TTIFImage::ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                         int /*toNative*/, TIMAGEINFO* description, TRECT* rect)
{
    if (description || rect)
        return 0;
    HandleGuard guard{*this};
    if (!OpenAndCheck(path, nativeOrder) || !HoldsPixelData())
        return 0;
    uint64_t bytes = 0;
    // The byte count is taken before any swap of width and height; their product is the same
    // either way, so one count serves both the stored rows and the upright picture.
    if (!pixio::PixelBufferBytes({GetChannelNumber(), info.bitDepth / 8, info.width, info.height},
                                 bytes))
        return 0;
    ClearImageBuffer();
    // A picture stored as columns is read as its rows are stored, then
    // turned upright.
    const bool columns = StoresColumns();
    // While the rows are read, info describes the stored rows, so every reader below sizes its
    // rows by the stored width; TransposeBuffer swaps the two back.
    if (columns)
        std::swap(info.width, info.height);
    if (!ReadStoredRows(buffer, bufferSize, bytes))
        return 0;
    // This holds after the RGBA fallback too: for a column file that path keeps the stored rows,
    // and the transposition turns them.
    return !columns || TransposeBuffer() ? 1 : FailWithoutBuffer();
}

// Chooses among three scanline readers: rows widened to more channels, palette rows, or plain
// samples. A file that suits none of them, or whose scanline read fails partway, goes to libtiff's
// RGBA raster. That path clears the held buffer again, so partly filled rows are dropped.
int TTIFImage::ReadStoredRows(void* buffer, unsigned bufferSize, uint64_t bytes)
{
    const bool widened = ReadsWidenedRows();
    if (!widened && !ReadsByScanline())
        return ReadRgbaRaster(buffer, bufferSize);
    if (!AcquireReadBuffer(buffer, bufferSize, bytes))
        return FailWithoutBuffer();
    bool read = false;
    if (widened)
        read = ReadWidenedRows();
    else if (photometric == PHOTOMETRIC_PALETTE)
        read = ReadPaletteRows();
    else
        read = ReadSampleRows();
    if (!read)
        return ReadRgbaRaster(buffer, bufferSize);
    // The photometric conversion runs only once every row has been read, never on a buffer that is
    // about to be replaced by the raster.
    ConvertReadSamples();
    return 1;
}

// Copies the held pixels to scratch and writes each plane back transposed. For example, 8-bit RGB
// stored 3 wide and 2 high is one plane of 18 bytes with 3-byte pixels; it comes back 2 wide and 3
// high.
bool TTIFImage::TransposeBuffer()
{
    const uint64_t bytes = GetBufferByteSize();
    pixio::ScratchBlock stored = pixio::AllocateScratch(bytes);
    if (!stored)
        return false;
    auto* pixels = static_cast<uint8_t*>(GetImageBuffer());
    std::memcpy(stored.get(), pixels, bytes);
    const unsigned sampleBytes = info.bitDepth / 8;
    const bool planar = info.intlMode == IM_PLANAR;
    const unsigned planes = planar ? GetChannelNumber() : 1;
    const unsigned pixelBytes = planar ? sampleBytes : sampleBytes * GetChannelNumber();
    // Planar buffers hold equal planes back to back, so dividing by the plane count finds where
    // each one starts.
    const uint64_t planeBytes = bytes / planes;
    for (unsigned plane = 0; plane < planes; ++plane)
        pixio::TransposePixels(stored.get() + plane * planeBytes, info.width, info.height,
                               pixelBytes, pixels + plane * planeBytes);
    std::swap(info.width, info.height);
    return true;
}

// Writes every row of plane 0, then every row of plane 1, and so on. The output pointer advances
// by one held scanline per row, so each plane directly follows the previous one.
bool TTIFImage::ReadSampleRows()
{
    const uint64_t rowBytes = GetScanlineSize();
    const unsigned planes = info.intlMode == IM_PLANAR ? GetChannelNumber() : 1;
    auto* out = static_cast<uint8_t*>(GetImageBuffer());
    for (unsigned plane = 0; plane < planes; ++plane) {
        for (uint32_t row = 0; row < info.height; ++row, out += rowBytes) {
            // libtiff reports a failed scanline with a negative result; returning false lets
            // ReadStoredRows fall back to the raster.
            if (TIFFReadScanline(handle, out, row, static_cast<uint16_t>(plane)) < 0)
                return false;
        }
    }
    return true;
}

// Each row of indices, 8- or 16-bit, is looked up in libtiff's colormap and written as three
// samples per pixel. A picture 100 wide gives 300 samples per held row, and the offset counts in
// samples of buffer8 or buffer16.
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

bool TTIFImage::ReadWidenedRows()
{
    pixio::ScratchBlock line = pixio::AllocateScratch(TIFFScanlineSize64(handle));
    if (!line)
        return false;
    uint16_t fileSamples = 1;
    // libtiff supplies the default when the tag is absent, and the initial 1 covers a failed call.
    TIFFGetFieldDefaulted(handle, TIFFTAG_SAMPLESPERPIXEL, &fileSamples);
    const bool planar = info.intlMode == IM_PLANAR;
    const bool greyAlpha = fileSamples == 2;
    const unsigned planes = planar ? fileSamples : 1;
    // A planar line holds one sample per pixel; a contiguous line holds every file sample of each
    // pixel.
    const size_t lineSamples = size_t{info.width} * (planar ? 1 : fileSamples);
    for (unsigned plane = 0; plane < planes; ++plane) {
        // A separate alpha plane after grey is the fourth plane held.
        const unsigned heldPlane = greyAlpha && plane == 1 ? 3 : plane;
        for (uint32_t row = 0; row < info.height; ++row) {
            if (TIFFReadScanline(handle, line.get(), row, static_cast<uint16_t>(plane)) < 0)
                return false;
            WidenScanline(line.get(), lineSamples, heldPlane, row);
        }
    }
    // The grey plane, held as red, is also the green and the blue one.
    if (planar && greyAlpha) {
        // The same plane size that WidenScanline uses for its planar offsets.
        const size_t planeBytes = size_t{GetScanlineSize()} * info.height;
        auto* red = static_cast<uint8_t*>(GetImageBuffer());
        std::memcpy(red + planeBytes, red, planeBytes);
        std::memcpy(red + 2 * planeBytes, red, planeBytes);
    }
    return true;
}

// Converts float samples to 16-bit in place first, then copies the line to its held row. In a
// planar buffer, plane p's row r starts at (p × height + r) scanlines.
void TTIFImage::WidenScanline(uint8_t* line, size_t lineSamples, unsigned plane, uint32_t row)
{
    if (HoldsFloatSamples())
        pixio::FloatSamplesToUnsigned16(line, lineSamples, FileBits());
    const size_t sampleBytes = info.bitDepth / 8;
    const size_t rowBytes = GetScanlineSize();
    auto* out = static_cast<uint8_t*>(GetImageBuffer());
    if (info.intlMode == IM_PLANAR) {
        std::memcpy(out + (size_t{plane} * info.height + row) * rowBytes, line,
                    lineSamples * sampleBytes);
        return;
    }
    out += row * rowBytes;
    // Contiguous grey, alpha pairs are the only samples fewer than held.
    if (lineSamples == rowBytes / sampleBytes) {
        std::memcpy(out, line, lineSamples * sampleBytes);
        return;
    }
    if (sampleBytes == 1)
        pixio::WidenGreyAlpha(line, info.width, out);
    else
        pixio::WidenGreyAlpha(reinterpret_cast<const uint16_t*>(line), info.width,
                              reinterpret_cast<uint16_t*>(out));
}

// The layout lists rows, samples per row, the step between rows, pixels and channels, in samples.
// Planar 4×2 gives {2, 4, 4, 1, 8}, so a channel step skips a whole plane.
void TTIFImage::ConvertReadSamples()
{
    const pixio::PhotometricConversion conversion = Conversion();
    const unsigned channels = GetChannelNumber();
    const size_t width = info.width;
    const pixio::SampleLayout layout =
        info.intlMode == IM_PLANAR
            ? pixio::SampleLayout{info.height, width, width, 1, width * info.height}
            : pixio::SampleLayout{info.height, width, width * channels, channels, 1};
    // Inversion spares alpha: three channels at most.
    const unsigned converted =
        conversion == pixio::PhotometricConversion::Invert ? std::min(channels, 3u) : channels;
    if (info.bitDepth == 8)
        pixio::ConvertSamples(buffer8, layout, converted, conversion);
    else
        pixio::ConvertSamples(buffer16, layout, converted, conversion);
}

// Reads through libtiff's RGBA interface into 8-bit, pixel-interleaved RGBA held in buffer8.
// Widened-sample files, an overflowing size and files libtiff rejects all fail without a buffer.
int TTIFImage::ReadRgbaRaster(void* buffer, unsigned bufferSize)
{
    ClearImageBuffer();
    uint64_t bytes = 0;
    char message[1024];
    if (WidensSamples() || !pixio::PixelBufferBytes({4, info.width, info.height}, bytes) ||
        !TIFFRGBAImageOK(handle, message))
        return FailWithoutBuffer();
    // libtiff delivers the picture bottom row first, left to right, whatever
    // the file's orientation. It flips a picture stored as columns as if
    // its rows were the picture's; asked for the orientation of those
    // rows, it flips nothing and delivers them as stored.
    const bool columns = StoresColumns();
    // TIFF orientations 5 to 8 are the transposed ones, and subtracting 4 gives the orientation of
    // the stored rows: LEFTTOP (5) becomes TOPLEFT (1).
    const int delivered = columns ? FileOrientation() - 4 : ORIENTATION_BOTLEFT;
    info.bitDepth = 8;
    info.colorModel = CM_RGBA;
    info.intlMode = IM_PIXEL;
    // A column file keeps its orientation in info; only the raster of a row file is described as
    // bottom row first.
    if (!columns)
        info.orientation = OR_BOTTOMLEFT;
    // A caller's buffer that is absent or too small is not passed on, so AcquireReadBuffer gets
    // null instead.
    const bool fits = buffer && bufferSize >= bytes;
    if (!AcquireReadBuffer(fits ? buffer : nullptr, bufferSize, bytes))
        return FailWithoutBuffer();
    // Stops at the first damaged strip or tile: a read that cannot fill
    // every row fails instead of leaving rows unwritten.
    auto* raster = reinterpret_cast<uint32_t*>(buffer8);
    if (!TIFFReadRGBAImageOriented(handle, info.width, info.height, raster, delivered, 1))
        return FailWithoutBuffer();
    return 1;
}

int TTIFImage::ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int /*unpack*/,
                                            void* buffer, unsigned bufferSize)
{
    return ReadGraphicCardFriendlyImageByConversion(path, nativeOrder, buffer, bufferSize);
}
