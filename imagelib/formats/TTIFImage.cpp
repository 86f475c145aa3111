// TIFF files: construction, the libtiff handle and its silent warnings, the
// tag check that fills the description, the decisions every read shares,
// and the writer.
#include "TTIFImage.h"

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>

#include "InputFile.h"
#include "RefusalReasons.h"
#include "SizeGuard.h"
#include "TiffSamples.h"

namespace {

// Compressed samples may expand at most this many times (well beyond what
// LZW, Deflate, PackBits or JPEG reach), so a small file cannot make the
// reader allocate a frame its header invents.
constexpr uint64_t kLargestCompressionRatio = 1u << 16;
constexpr uint32_t kRowsPerStrip = 3;

void IgnoreWarning(const char*, const char*, va_list) {}

// libtiff's warnings are silent for the whole process; installed once, by
// the first object made.
void InstallSilentWarnings()
{
    static const bool installed = (TIFFSetWarningHandler(IgnoreWarning), true);
    (void)installed;
}

// Tags 5 to 8 store the picture's columns as rows; once those are turned
// back into columns, each is the tag four below it.
TORIENTATION OrientationOf(uint16_t tag)
{
    switch (tag) {
    case ORIENTATION_TOPRIGHT:
    case ORIENTATION_RIGHTTOP:
        return OR_TOPRIGHT;
    case ORIENTATION_BOTRIGHT:
    case ORIENTATION_RIGHTBOT:
        return OR_BOTTOMRIGHT;
    case ORIENTATION_BOTLEFT:
    case ORIENTATION_LEFTBOT:
        return OR_BOTTOMLEFT;
    default:
        return OR_TOPLEFT;
    }
}

uint16_t OrientationTag(TORIENTATION orientation)
{
    switch (orientation) {
    case OR_BOTTOMLEFT:
        return ORIENTATION_BOTLEFT;
    case OR_TOPRIGHT:
        return ORIENTATION_TOPRIGHT;
    case OR_BOTTOMRIGHT:
        return ORIENTATION_BOTRIGHT;
    default:
        return ORIENTATION_TOPLEFT;
    }
}

uint16_t Tag16(tiff* handle, uint32_t tag)
{
    uint16_t value = 0;
    TIFFGetFieldDefaulted(handle, tag, &value);
    return value;
}

bool IsGrey(int photometric)
{
    return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
}

// The samples read: 8- and 16-bit unsigned grey, R, G, B (with alpha or
// black ink), palette indices and other colour spaces as stored; 1-, 2-
// and 4-bit grey and palette indices; grey plus alpha; 16-bit half and
// 32-bit single floating-point grey (with alpha) and R, G, B (with alpha).
bool AcceptsSamples(uint16_t bits, uint16_t samples, uint16_t format, int photometric)
{
    if (format == SAMPLEFORMAT_IEEEFP) {
        const bool rgb = photometric == PHOTOMETRIC_RGB && (samples == 3 || samples == 4);
        const bool grey = IsGrey(photometric) && (samples == 1 || samples == 2);
        return (bits == 16 || bits == 32) && (rgb || grey);
    }
    // Signed samples would read as a wrong picture.
    if (format != SAMPLEFORMAT_UINT)
        return false;
    if (bits == 1 || bits == 2 || bits == 4)
        return samples == 1 && (IsGrey(photometric) || photometric == PHOTOMETRIC_PALETTE);
    if (bits != 8 && bits != 16)
        return false;
    if (samples == 2)
        return IsGrey(photometric);
    return samples == 1 || samples == 3 || samples == 4;
}

// The bit depth held: floating-point samples become 16-bit ones, samples
// narrower than a byte 8-bit ones.
unsigned DepthOf(uint16_t bits, uint16_t format)
{
    if (format == SAMPLEFORMAT_IEEEFP)
        return 16;
    return bits < 8 ? 8 : bits;
}

TCOLORMODEL ColorModelOf(uint16_t samples, int photometric)
{
    switch (samples) {
    case 1:
        // Indices are expanded into R, G, B pixels.
        return photometric == PHOTOMETRIC_PALETTE ? CM_RGB : CM_GRAY;
    case 3:
        return CM_RGB;
    default:
        // Grey plus alpha is widened to R, G, B, A.
        return CM_RGBA;
    }
}

}  // namespace

TTIFImage::TTIFImage() : TImage(), handle(nullptr), photometric(0)
{
    InstallSilentWarnings();
    info.fileFormat = FF_TIFF;
    info.orientation = OR_BOTTOMLEFT;
}

TTIFImage::TTIFImage(TIMAGEINFO& description, float fill)
    : TImage(description, fill), handle(nullptr), photometric(0)
{
    InstallSilentWarnings();
    info.fileFormat = FF_TIFF;
}

TTIFImage::TTIFImage(TIMAGEINFO& description, void* buffer)
    : TImage(description, buffer), handle(nullptr), photometric(0)
{
    InstallSilentWarnings();
    info.fileFormat = FF_TIFF;
}

TTIFImage::TTIFImage(TImage* source) : TImage(source), handle(nullptr), photometric(0)
{
    InstallSilentWarnings();
    info.fileFormat = FF_TIFF;
}

// A handle belongs to one operation of one object and is never shared: the
// copy starts without one.
TTIFImage::TTIFImage(const TTIFImage& other)
    : TImage(other), handle(nullptr), photometric(other.photometric)
{
    InstallSilentWarnings();
}

TTIFImage& TTIFImage::operator=(const TTIFImage& other)
{
    if (this == &other)
        return *this;
    TImage::operator=(other);
    CloseFile();
    photometric = other.photometric;
    return *this;
}

TTIFImage::~TTIFImage()
{
    CloseFile();
}

bool TTIFImage::OpenFile(const char* path, const char* mode)
{
    CloseFile();
    if (!path || !*path || std::strlen(path) >= kPathLimit)
        return false;
    if (mode[0] != 'r') {
        handle = TIFFOpen(path, mode);
        return handle != nullptr;
    }
    const int fd = pixio::InputFile::OpenRegular(path);
    if (fd < 0)
        return false;
    handle = TIFFFdOpen(fd, path, mode);
    if (!handle)
        close(fd);
    return handle != nullptr;
}

void TTIFImage::CloseFile()
{
    if (handle)
        TIFFClose(handle);
    handle = nullptr;
}

int TTIFImage::Initialize(int& nativeOrder)
{
    ClearRefusal();
    if (!handle)
        return 0;
    nativeOrder = TIFFIsBigEndian(handle) ? 0 : 1;
    uint16_t value = 0;
    photometric = TIFFGetField(handle, TIFFTAG_PHOTOMETRIC, &value) ? value : 0;
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(handle, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(handle, TIFFTAG_IMAGELENGTH, &height))
        return 0;
    const uint16_t bits = Tag16(handle, TIFFTAG_BITSPERSAMPLE);
    const uint16_t samples = Tag16(handle, TIFFTAG_SAMPLESPERPIXEL);
    const uint16_t planar = Tag16(handle, TIFFTAG_PLANARCONFIG);
    const uint16_t format = Tag16(handle, TIFFTAG_SAMPLEFORMAT);
    if (!AcceptsSamples(bits, samples, format, photometric))
        return Refuse(pixio::reasons::kTiffSamples);
    if (planar != PLANARCONFIG_CONTIG && planar != PLANARCONFIG_SEPARATE)
        return 0;
    // Widened samples are read row by row only; libtiff's raster, the road
    // of tiles, would misread them.
    if (TIFFIsTiled(handle) && (format == SAMPLEFORMAT_IEEEFP || samples == 2))
        return Refuse(pixio::reasons::kTiledWideSamples);
    // JPEG data held as YCbCr is handed out as R, G, B by the JPEG codec.
    if (photometric == PHOTOMETRIC_YCBCR && Tag16(handle, TIFFTAG_COMPRESSION) == COMPRESSION_JPEG)
        TIFFSetField(handle, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);

    const bool palette = samples == 1 && photometric == PHOTOMETRIC_PALETTE;
    // A picture stored as columns is described upright. Turned so, its
    // first row is the top or bottom edge its orientation names, its first
    // column the left or right one: the orientation of the four that keep
    // rows as rows.
    const bool columns = StoresColumns();
    const TIMAGEINFO described = {columns ? height : width,
                                  columns ? width : height,
                                  DepthOf(bits, format),
                                  FF_TIFF,
                                  planar == PLANARCONFIG_CONTIG || palette ? IM_PIXEL : IM_PLANAR,
                                  OrientationOf(FileOrientation()),
                                  ColorModelOf(samples, photometric)};
    return Describe(described) ? 1 : 0;
}

int TTIFImage::OpenAndCheck(const char* path, int& nativeOrder)
{
    return OpenFile(path, "r") ? Initialize(nativeOrder) : 0;
}

int TTIFImage::PeekImageInfo(const char* path, int& nativeOrder)
{
    HandleGuard guard{*this};
    return OpenAndCheck(path, nativeOrder);
}

bool TTIFImage::HoldsPixelData() const
{
    const uint16_t samples = Tag16(handle, TIFFTAG_SAMPLESPERPIXEL);
    uint64_t bits = 0;
    if (!pixio::CheckedProduct({info.width, info.height, samples, FileBits()}, bits) || bits == 0)
        return false;
    const uint64_t bytes = (bits + 7) / 8;
    struct stat status;
    if (fstat(TIFFFileno(handle), &status) != 0)
        return false;
    const uint64_t fileSize = static_cast<uint64_t>(status.st_size);
    const bool compressed = Tag16(handle, TIFFTAG_COMPRESSION) != COMPRESSION_NONE;
    const uint64_t ratio = compressed ? kLargestCompressionRatio : 1;
    return (bytes + ratio - 1) / ratio <= fileSize;
}

unsigned TTIFImage::FileBits() const
{
    return Tag16(handle, TIFFTAG_BITSPERSAMPLE);
}

uint32_t TTIFImage::StoredWidth() const
{
    uint32_t width = 0;
    TIFFGetField(handle, TIFFTAG_IMAGEWIDTH, &width);
    return width;
}

uint32_t TTIFImage::StoredHeight() const
{
    uint32_t height = 0;
    TIFFGetField(handle, TIFFTAG_IMAGELENGTH, &height);
    return height;
}

uint16_t TTIFImage::FileOrientation() const
{
    return Tag16(handle, TIFFTAG_ORIENTATION);
}

bool TTIFImage::StoresColumns() const
{
    const uint16_t orientation = FileOrientation();
    return orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT;
}

bool TTIFImage::HoldsFloatSamples() const
{
    return Tag16(handle, TIFFTAG_SAMPLEFORMAT) == SAMPLEFORMAT_IEEEFP;
}

bool TTIFImage::WidensSamples() const
{
    return HoldsFloatSamples() || Tag16(handle, TIFFTAG_SAMPLESPERPIXEL) == 2;
}

bool TTIFImage::ReadsWidenedRows() const
{
    if (!WidensSamples() || TIFFIsTiled(handle) ||
        Tag16(handle, TIFFTAG_COMPRESSION) == COMPRESSION_OJPEG)
        return false;
    const uint64_t perRow = info.intlMode == IM_PLANAR ? 1 : Tag16(handle, TIFFTAG_SAMPLESPERPIXEL);
    return TIFFScanlineSize64(handle) == perRow * StoredWidth() * (FileBits() / 8);
}

bool TTIFImage::ReadsByScanline() const
{
    const uint16_t compression = Tag16(handle, TIFFTAG_COMPRESSION);
    if (TIFFIsTiled(handle) || compression == COMPRESSION_OJPEG)
        return false;
    // Samples narrower than a byte go through libtiff's raster; widened
    // samples are read only whole.
    if (FileBits() < 8 || WidensSamples())
        return false;
    const uint16_t samples = Tag16(handle, TIFFTAG_SAMPLESPERPIXEL);
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_SEPARATED:
        break;
    case PHOTOMETRIC_PALETTE:
        if (samples != 1)
            return false;
        break;
    case PHOTOMETRIC_YCBCR:
        if (compression != COMPRESSION_JPEG)
            return false;
        break;
    default:
        return false;
    }
    // Scanlines must be exactly the rows the description implies (a plane
    // row when planar), so that no read runs past a row.
    const uint64_t perRow = info.intlMode == IM_PLANAR ? 1 : samples;
    return TIFFScanlineSize64(handle) == perRow * StoredWidth() * (info.bitDepth / 8);
}

bool TTIFImage::IsMinIsWhite() const
{
    uint16_t value = 0;
    return TIFFGetField(handle, TIFFTAG_PHOTOMETRIC, &value) && value == PHOTOMETRIC_MINISWHITE;
}

bool TTIFImage::ReadScanline(uint8_t* line, uint32_t row, unsigned plane, int64_t& lastRow)
{
    if (lastRow == row)
        return true;
    uint32_t first = row;
    if (Tag16(handle, TIFFTAG_COMPRESSION) != COMPRESSION_NONE) {
        uint32_t rowsPerStrip = 0;
        TIFFGetFieldDefaulted(handle, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        first = rowsPerStrip ? row - row % rowsPerStrip : 0;
        if (lastRow >= first && lastRow < row)
            first = static_cast<uint32_t>(lastRow + 1);
    }
    for (uint32_t r = first; r <= row; ++r) {
        if (TIFFReadScanline(handle, line, r, static_cast<uint16_t>(plane)) < 0)
            return false;
    }
    lastRow = row;
    return true;
}

pixio::PhotometricConversion TTIFImage::Conversion() const
{
    const unsigned samples = Tag16(handle, TIFFTAG_SAMPLESPERPIXEL);
    if (photometric == PHOTOMETRIC_SEPARATED && samples == 4)
        return pixio::PhotometricConversion::SeparatedToRgb;
    if (photometric == PHOTOMETRIC_SEPARATED && samples == 3)
        return pixio::PhotometricConversion::Invert;
    if ((samples == 1 || samples == 2) && IsMinIsWhite())
        return pixio::PhotometricConversion::Invert;
    return pixio::PhotometricConversion::None;
}

int TTIFImage::ReadMemFileImage(unsigned char*, unsigned, int&, int)
{
    return 0;
}

int TTIFImage::ReadImageToRectBuffer(void*, int&, TIMAGEINFO&, int, int, int, int, void*)
{
    return 0;
}

int TTIFImage::ReadImageToRectBuffer(const char*, int&, TIMAGEINFO&, int, int, int, int, void*)
{
    return 0;
}

int TTIFImage::Finalize()
{
    if (!IsValid() || !ChangeColorModel(CM_RGB, 0.222f, 0.707f, 0.071f))
        return 0;
    return ChangeInterleaveMode(IM_PIXEL);
}

bool TTIFImage::WriteTags()
{
    return TIFFSetField(handle, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
           TIFFSetField(handle, TIFFTAG_IMAGEWIDTH, info.width) &&
           TIFFSetField(handle, TIFFTAG_IMAGELENGTH, info.height) &&
           TIFFSetField(handle, TIFFTAG_BITSPERSAMPLE, info.bitDepth) &&
           TIFFSetField(handle, TIFFTAG_SAMPLESPERPIXEL, GetChannelNumber()) &&
           TIFFSetField(handle, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
           TIFFSetField(handle, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip) &&
           TIFFSetField(handle, TIFFTAG_ORIENTATION, OrientationTag(info.orientation));
}

int TTIFImage::WriteImage(const char* path, int option)
{
    if (!path || !*path || option == 0 || std::strlen(path) >= kPathLimit || !Finalize())
        return 0;
    HandleGuard guard{*this};
    if (!OpenFile(path, "w"))
        return 0;
    bool written = WriteTags();
    const unsigned stride = GetScanlineSize();
    auto* row = static_cast<uint8_t*>(GetImageBuffer());
    for (uint32_t i = 0; written && i < info.height; ++i, row += stride)
        written = TIFFWriteScanline(handle, row, i, 0) >= 0;
    written = written && TIFFFlush(handle);
    CloseFile();
    // A failed write leaves no truncated file behind.
    if (!written)
        unlink(path);
    return written ? 1 : 0;
}
