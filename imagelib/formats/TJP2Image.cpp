// JPEG 2000 files: the header read, the decode into a temporary picture and
// its read-back, single pixels and the padded-row colour conversions.
#include "TJP2Image.h"

#include <cstring>
#include <new>

#include "HeaderField.h"
#include "InputFile.h"
#include "PaddedRows.h"
#include "PixelMemory.h"
#include "RefusalReasons.h"
#include "SizeGuard.h"
#include "jp2/JP2Decoder.h"
#include "jp2/JP2Exception.h"
#include "jp2/TempPicture.h"

namespace {

using pixio::GetField;
using pixio::HeaderField;

// The decoder's picture: the BMP file and information headers.
constexpr HeaderField kType{0, 2, false};
// These are fields of the decoder's output picture, read in machine order without swapping, with
// offsets from the start of the picture file.
constexpr HeaderField kDataOffset{10, 4, false};
constexpr HeaderField kWidth{18, 4, false};
constexpr HeaderField kHeight{22, 4, false};  // signed: positive for bottom-first rows
constexpr HeaderField kBitsPerPixel{28, 2, false};
constexpr HeaderField kCompression{30, 4, false};
constexpr HeaderField kColorsUsed{46, 4, false};
// The 14-byte file header plus the 40-byte information header; the grey table follows directly.
constexpr unsigned kPictureHeaderSize = 54;
// The type field read as a two-byte number, with 'B' in the low byte and 'M' in the high one.
constexpr uint32_t kPictureType = 'B' | ('M' << 8);
// Each entry is four bytes, and ExpandGreyRows uses the first three.
constexpr unsigned kGreyTableEntries = 256;

}  // namespace

TJP2Image::TJP2Image() : TImage()
{
    info.fileFormat = FF_JPEG2000;
    // A fresh image takes top-first rows, as PeekImageInfo also reports.
    info.orientation = OR_TOPLEFT;
}

TJP2Image::TJP2Image(TIMAGEINFO& description, float fill) : TImage(description, fill)
{
    // The base constructor sized the buffer by the unpadded rule.
    info.fileFormat = FF_JPEG2000;
    // Freeing and refilling after the base constructor lets the allocation use this class's padded
    // GetScanlineSize.
    ClearImageBuffer();
    AllocateFilledBuffer(fill);
}

TJP2Image::TJP2Image(TIMAGEINFO& description, void* buffer) : TImage(description, buffer)
{
    // The caller's buffer is kept without reallocation, unlike in the fill constructor.
    info.fileFormat = FF_JPEG2000;
}

TJP2Image::TJP2Image(TImage* source) : TImage(source)
{
    info.fileFormat = FF_JPEG2000;
}

TJP2Image::TJP2Image(const TJP2Image& other) = default;

TJP2Image& TJP2Image::operator=(const TJP2Image& other) = default;

TJP2Image::~TJP2Image() = default;

unsigned TJP2Image::GetScanlineSize() const
{
    // Rows are padded by PaddedRowBytes, the same rule ExpandGreyRows uses for the stored rows of
    // the picture file.
    return static_cast<unsigned>(pixio::PaddedRowBytes(uint64_t{GetChannelNumber()} * info.width));
}

int TJP2Image::PeekImageInfo(const char* path, int& nativeOrder)
{
    if (!path || !*path)
        return 0;
    pixio::jp2::JP2HeaderInfo header{};
    ClearRefusal();
    try {
        // Only the header is read, with no decode. Any JP2Exception other than the
        // unsupported-subset one returns 0 without a reason.
        header = pixio::jp2::JP2Decoder::ReadHeader(path);
    } catch (const pixio::jp2::JP2UnsuppDecodeException&) {
        return Refuse(pixio::reasons::kJp2Subset);
    } catch (const pixio::jp2::JP2Exception&) {
        return 0;
    }
    TCOLORMODEL model = CM_NONE;
    // Channel counts 1, 3 and 4 map to grey, B, G, R and B, G, R, A; any other count returns 0.
    if (header.components == 1)
        model = CM_GRAY;
    else if (header.components == 3)
        model = CM_BGR;
    else if (header.components == 4)
        model = CM_BGRA;
    else
        return 0;
    // The depth is described as 8 whatever the codestream holds.
    const TIMAGEINFO described = {header.width, header.height, 8, FF_JPEG2000, IM_PIXEL, OR_TOPLEFT, model};
    if (!Describe(described))
        return 0;
    nativeOrder = 1;
    return 1;
}

int TJP2Image::ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                         int /*toNative*/, TIMAGEINFO* description, TRECT* rect)
{
    // Region reads and a described target are not handled; either returns 0.
    if (description || rect || !path || !*path)
        return 0;
    // The picture lives in a temporary file, and an empty path means none could be made.
    const pixio::jp2::TempPicture picture(nullptr);
    if (picture.Path().empty())
        return 0;
    ClearRefusal();
    try {
        // The decoder writes the whole image to the picture file, which ReadPicture then loads. An
        // allocation failure during the decode is caught and returns 0.
        pixio::jp2::JP2Decoder::Decode(path, picture.Path());
    } catch (const pixio::jp2::JP2UnsuppDecodeException&) {
        return Refuse(pixio::reasons::kJp2Subset);
    } catch (const pixio::jp2::JP2Exception&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!ReadPicture(picture.Path(), buffer, bufferSize))
        return 0;
    nativeOrder = 1;
    return 1;
}

int TJP2Image::ReadPicture(const std::string& path, void* buffer, unsigned bufferSize)
{
    pixio::InputFile file;
    uint8_t header[kPictureHeaderSize];
    if (!file.Open(path.c_str()) || !file.Read(header, sizeof header))
        return 0;
    const uint32_t bits = GetField(header, kBitsPerPixel);
    const uint32_t colours = GetField(header, kColorsUsed);
    // The grey pictures of one-component files carry a full grey table.
    const bool grey = bits == 8 && (colours == 0 || colours == kGreyTableEntries);
    // A picture is accepted only with type BM, no compression, and 8 bits with 0 or 256 table
    // entries, or 24 or 32 bits with 0 or 2^bits entries. For 32 bits, 2^32 cannot equal a 32-bit
    // field, so only 0 passes.
    const bool colour = (bits == 24 || bits == 32) && (colours == 0 || colours == uint64_t{1} << bits);
    if (GetField(header, kType) != kPictureType || GetField(header, kCompression) != 0 ||
        (!grey && !colour))
        return 0;
    // A negative height means top-first rows: -480 becomes 480 with OR_TOPLEFT, while +480 gives
    // OR_BOTTOMLEFT.
    const auto height = static_cast<int32_t>(GetField(header, kHeight));
    // Grey pictures are described as B, G, R, since their rows are expanded to three bytes.
    const TIMAGEINFO described = {GetField(header, kWidth),
                                  height < 0 ? 0u - static_cast<uint32_t>(height) : static_cast<uint32_t>(height),
                                  8,
                                  FF_JPEG2000,
                                  IM_PIXEL,
                                  height > 0 ? OR_BOTTOMLEFT : OR_TOPLEFT,
                                  bits == 32 ? CM_BGRA : CM_BGR};
    if (!Describe(described))
        return FailWithoutBuffer();
    uint64_t bytes = 0;
    // Fails if stride × height does not fit; the held buffer is freed before a new one is taken.
    if (!pixio::PixelBufferBytes({GetScanlineSize(), info.height}, bytes))
        return FailWithoutBuffer();
    ClearImageBuffer();
    if (!AcquireReadBuffer(buffer, bufferSize, bytes))
        return FailWithoutBuffer();
    const uint32_t pixelOffset = GetField(header, kDataOffset);
    if (grey)
        return ExpandGreyRows(file, pixelOffset) ? 1 : FailWithoutBuffer();
    // Colour rows are read in one piece of stride × height bytes.
    if (!file.Seek(pixelOffset) || !file.Read(buffer8, bytes))
        return FailWithoutBuffer();
    return 1;
}

bool TJP2Image::ExpandGreyRows(pixio::InputFile& file, uint64_t pixelOffset)
{
    uint8_t table[kGreyTableEntries][4];
    // The table sits right after the 54-byte headers, and the rows start at pixelOffset.
    if (!file.Seek(kPictureHeaderSize) || !file.Read(table, sizeof table) || !file.Seek(pixelOffset))
        return false;
    const unsigned stride = GetScanlineSize();
    const auto storedRow = static_cast<size_t>(pixio::PaddedRowBytes(info.width));
    for (unsigned row = 0; row < info.height; ++row) {
        // The indices are read into the end of the row, then spread from the
        // front, so that no index is overwritten before it is used.
        uint8_t* out = buffer8 + size_t{row} * stride;
        // With width 4 the indices fill bytes 8 to 11. Pixel 2 writes bytes 6 to 8 only after
        // index 0 at byte 8 was used, and pixel 3 writes 9 to 11 once index 3 is read.
        uint8_t* indices = out + 2 * size_t{info.width};
        // Skips the padding each stored row carries beyond its width indices.
        if (!file.Read(indices, info.width) || !file.Skip(static_cast<int64_t>(storedRow - info.width)))
            return false;
        for (unsigned x = 0; x < info.width; ++x)
            std::memcpy(out + 3 * size_t{x}, table[indices[x]], 3);
    }
    return true;
}

int TJP2Image::ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& description)
{
    // Thumbnails come from the base resize path.
    return ReadThumbThroughResize(path, width, height, description);
}

int TJP2Image::ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int /*unpack*/,
                                            void* buffer, unsigned bufferSize)
{
    // The unpack flag is ignored; the image is read and converted by
    // ReadGraphicCardFriendlyImageByConversion.
    return ReadGraphicCardFriendlyImageByConversion(path, nativeOrder, buffer, bufferSize);
}

int TJP2Image::ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                           int /*option*/)
{
    if (!block || blockSize <= 0 || !target)
        return 0;
    // Decodes from the memory block into a temporary picture in tempFolder, loads it with no
    // caller buffer, then copies its rows into target.
    const pixio::jp2::TempPicture picture(tempFolder);
    if (picture.Path().empty())
        return 0;
    ClearRefusal();
    try {
        pixio::jp2::JP2Decoder::Decode(static_cast<const uint8_t*>(block), static_cast<size_t>(blockSize),
                                       picture.Path());
    } catch (const pixio::jp2::JP2UnsuppDecodeException&) {
        return Refuse(pixio::reasons::kJp2Subset);
    } catch (const pixio::jp2::JP2Exception&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!ReadPicture(picture.Path(), nullptr, 0))
        return 0;
    return CopyRowsIntoOverlayTarget(target);
}

int TJP2Image::GetPixelValueFromFile(const char* path, int x, int y, int& valueCount,
                                     unsigned* values, int& bitDepth)
{
    if (!ClearPixelValues(valueCount, values))
        return 0;
    int nativeOrder = 1;
    // The file is decoded only when no pixels are held yet; an image already held is probed
    // directly.
    if (!GetImageBuffer() && !ReadImage(path, nativeOrder, nullptr, 0, 1, nullptr, nullptr))
        return 0;
    if (info.bitDepth != 8)
        return 0;
    unsigned channels = 0;
    if (info.colorModel == CM_RGBA || info.colorModel == CM_BGRA)
        channels = 4;
    else if (info.colorModel == CM_BGR)
        channels = 3;
    else
        return 0;
    if (!AcceptPixelRequest(x, y, valueCount, channels, bitDepth, 8))
        return 0;
    // Row y is taken as stored, at the padded stride.
    const uint8_t* pixel = buffer8 + size_t{GetScanlineSize()} * static_cast<unsigned>(y) +
                           size_t{channels} * static_cast<unsigned>(x);
    for (unsigned c = 0; c < channels; ++c)
        values[c] = pixel[c] * 0x01010101u;
    return 1;
}

int TJP2Image::ChangeColorModel(TCOLORMODEL target, float red, float green, float blue)
{
    if (TImage::ChangeColorModel(target, red, green, blue))
        return 1;
    // After the base conversion refuses, the fallback applies only to 8-bit pixel-interleaved JPEG
    // 2000 images whose width is not a multiple of 4, which are converted by ChangePaddedRowModel.
    const bool padded = info.fileFormat == FF_JPEG2000 && info.bitDepth == 8 &&
                        info.intlMode == IM_PIXEL && info.width % 4 != 0 && IsValid();
    return padded ? ChangePaddedRowModel(target) : 0;
}
