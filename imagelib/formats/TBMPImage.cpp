// BMP files: the header table, the header check, whole-image reads from a
// file or a memory block, single pixels, the padded-row colour conversion
// and the writer.
#include "TBMPImage.h"

#include <cstring>

#include "HeaderField.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "PaddedRows.h"
#include "PixelMemory.h"
#include "RefusalReasons.h"
#include "SizeGuard.h"

namespace {

using pixio::GetField;
using pixio::HeaderField;
using pixio::SetField;

// File header.
constexpr HeaderField kType{0, 2, false};
constexpr HeaderField kFileSize{2, 4, true};
constexpr HeaderField kReserved1{6, 2, false};
constexpr HeaderField kReserved2{8, 2, false};
constexpr HeaderField kDataOffset{10, 4, true};
// Information header.
constexpr HeaderField kInfoSize{14, 4, true};
constexpr HeaderField kWidth{18, 4, true};
constexpr HeaderField kHeight{22, 4, true};  // signed: positive for bottom-first rows
constexpr HeaderField kPlanes{26, 2, true};
constexpr HeaderField kBitsPerPixel{28, 2, true};
constexpr HeaderField kCompression{30, 4, true};
constexpr HeaderField kImageSize{34, 4, true};
constexpr HeaderField kXResolution{38, 4, true};
constexpr HeaderField kYResolution{42, 4, true};
constexpr HeaderField kColorsUsed{46, 4, true};
constexpr HeaderField kImportantColors{50, 4, true};

// The fields of the file header and the 40-byte information header, which ByteSwapHeader turns
// over as one. The colour masks after them are kept raw and read by byte order in Initialize.
constexpr HeaderField kHeaderTable[] = {
    kType,   kFileSize,     kReserved1,   kReserved2,   kDataOffset,  kInfoSize,
    kWidth,  kHeight,       kPlanes,      kBitsPerPixel, kCompression, kImageSize,
    kXResolution, kYResolution, kColorsUsed, kImportantColors,
};

// The type bytes "BM" and "MB", read as a little-endian field.
constexpr uint32_t kMachineType = 'B' | ('M' << 8);
// A type reading "MB" marks a header whose fields are all byte-swapped; Initialize reports it as
// non-native and turns it over.
constexpr uint32_t kSwappedType = 'M' | ('B' << 8);
constexpr uint32_t kUncompressed = 0;
// Each palette entry in the file takes 4 bytes, of which TakePalette uses the first 3.
constexpr unsigned kPaletteEntryBytes = 4;
constexpr unsigned kLargestPalette = 256;
// The 12-byte header is refused with its own reason instead of the generic unknown-header one.
constexpr uint32_t kOldInfoSize = 12;
// A run of up to 255 pixels from two bytes is 127.5 pixels a byte, rounded up to this bound.
constexpr uint64_t kRunLengthPixelsPerByte = 128;

// Information headers that begin with the 40-byte layout this reader uses:
// the classic one, the two with colour masks, and versions 4 and 5. The
// 12-byte and 64-byte headers of the other lineage lay their fields out
// differently and would be read as a wrong picture.
bool IsKnownInfoSize(uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}



}  // namespace

// The orientation stays top-left until Initialize sets it from the sign of the height.
TBMPImage::TBMPImage() : TImage(), header{}, masks{}, palette{}
{
    info.fileFormat = FF_BMP;
    info.orientation = OR_TOPLEFT;
}

TBMPImage::TBMPImage(TIMAGEINFO& description, float fill) : TImage(description, fill), header{}, masks{}, palette{}
{
    // The base constructor sized the buffer by the unpadded rule.
    info.fileFormat = FF_BMP;
    ClearImageBuffer();
    AllocateFilledBuffer(fill);
}

TBMPImage::TBMPImage(TIMAGEINFO& description, void* buffer) : TImage(description, buffer), header{}, masks{}, palette{}
{
    info.fileFormat = FF_BMP;
}

TBMPImage::TBMPImage(TImage* source) : TImage(source), header{}, masks{}, palette{}
{
    info.fileFormat = FF_BMP;
}

// header, masks and palette are plain arrays copied bytewise, so a copy holds its own palette.
TBMPImage::TBMPImage(const TBMPImage& other) : TImage(other), format(other.format)
{
    std::memcpy(header, other.header, sizeof header);
    std::memcpy(masks, other.masks, sizeof masks);
    std::memcpy(palette, other.palette, sizeof palette);
}

TBMPImage& TBMPImage::operator=(const TBMPImage& other)
{
    if (this == &other)
        return *this;
    TImage::operator=(other);
    std::memcpy(header, other.header, sizeof header);
    std::memcpy(masks, other.masks, sizeof masks);
    std::memcpy(palette, other.palette, sizeof palette);
    format = other.format;
    return *this;
}

TBMPImage::~TBMPImage() = default;

// Rows are padded as the file stores them: width 5 with three channels is 15 bytes, or 16 after
// padding. Four-channel rows never need padding.
unsigned TBMPImage::GetScanlineSize() const
{
    return static_cast<unsigned>(pixio::PaddedRowBytes(uint64_t{GetChannelNumber()} * info.width));
}

// Does nothing when the type already marks the wanted order. Otherwise every field is swapped and
// the type is written for the new order; for example, a header read as "MB" with toNative 1 ends
// as "BM".
void TBMPImage::ByteSwapHeader(int toNative)
{
    const uint32_t type = GetField(header, kType);
    if ((toNative && type == kMachineType) || (!toNative && type == kSwappedType))
        return;
    pixio::SwapFields(header, kHeaderTable);
    SetField(header, kType, toNative ? kMachineType : kSwappedType);
}

// The masks are zeroed first, so bytes missing from a short file or block read as zero masks, not
// as those of an earlier image.
void TBMPImage::TakeMasks(const uint8_t* bytes, size_t count)
{
    std::memset(masks, 0, sizeof masks);
    std::memcpy(masks, bytes, std::min(count, sizeof masks));
}

// Returns 0 with no reason when the type is neither marker, and refuses with a reason for a header
// it recognises but will not read. The header is turned native before any field is read; the masks
// were copied raw, so they are read in the file's order here. A positive height means bottom-first
// rows; otherwise its negation is the row count, so a field of 0xFFFFFF9C gives 100 top-first
// rows. Only 24-bit files stored as-is keep three channels; all others become B, G, R, A.
int TBMPImage::Initialize(int& nativeOrder)
{
    ClearRefusal();
    const uint32_t type = GetField(header, kType);
    if (type != kMachineType && type != kSwappedType)
        return 0;
    nativeOrder = type == kMachineType ? 1 : 0;
    ByteSwapHeader(1);
    const uint32_t infoSize = GetField(header, kInfoSize);
    if (infoSize == kOldInfoSize)
        return Refuse(pixio::reasons::kOldBmpHeader);
    if (!IsKnownInfoSize(infoSize))
        return Refuse(pixio::reasons::kUnknownHeader);
    pixio::BmpFields fields{GetField(header, kBitsPerPixel), GetField(header, kCompression),
                            infoSize};
    for (unsigned c = 0; c < 4; ++c)
        fields.masks[c] = nativeOrder ? pixio::LoadLE32(masks + 4 * c) : pixio::LoadBE32(masks + 4 * c);
    if (const char* reason = format.Choose(fields))
        return Refuse(reason);
    // An indexed file's table holds up to 256 colours; 24- and 32-bit files
    // have no use for one and must declare none or all.
    const uint64_t colours = GetField(header, kColorsUsed);
    if (format.IsIndexed() && colours > kLargestPalette)
        return Refuse(pixio::reasons::kColourTable);
    // The expected count is computed in 64 bits, so a 32-bit file, which must declare 0 or 2^32
    // colours, does not overflow the shift.
    if (format.IsStoredAsIs() && colours != 0 && colours != uint64_t{1} << fields.bits)
        return Refuse(pixio::reasons::kColourTable);
    const uint32_t height = GetField(header, kHeight);
    const bool bottomFirst = static_cast<int32_t>(height) > 0;
    const bool threeBytes = format.IsStoredAsIs() && fields.bits == 24;
    const TIMAGEINFO described = {GetField(header, kWidth),
                                  bottomFirst ? height : 0u - height,
                                  8,
                                  FF_BMP,
                                  IM_PIXEL,
                                  bottomFirst ? OR_BOTTOMLEFT : OR_TOPLEFT,
                                  threeBytes ? CM_BGR : CM_BGRA};
    return Describe(described) ? 1 : 0;
}

uint64_t TBMPImage::PixelDataOffset() const
{
    return GetField(header, kDataOffset);
}

uint64_t TBMPImage::FileRowBytes() const
{
    return format.RowBytes(info.width);
}

// An upper bound on the run-length data to read that never passes the end: width 10 and height 2
// allow at most 50 bytes, and an offset at or past the end gives 0.
uint64_t TBMPImage::RunLengthBytes(uint64_t available) const
{
    const uint64_t offset = PixelDataOffset();
    // Two bytes a pixel (runs of one) and the codes ending each row.
    const uint64_t largest = 2 * (uint64_t{info.width} + 2) * info.height + 2;
    return offset < available ? std::min(available - offset, largest) : 0;
}

// The size of the decoded buffer, padded rows times height; false when PixelBufferBytes does not
// accept that size.
bool TBMPImage::ImageBytes(uint64_t& bytes) const
{
    const uint64_t scanline = pixio::PaddedRowBytes(uint64_t{GetChannelNumber()} * info.width);
    return pixio::PixelBufferBytes({scanline, info.height}, bytes);
}

bool TBMPImage::HoldsPixelRows(uint64_t available) const
{
    // Run-length data makes at most a run of 255 pixels from two bytes; a
    // picture far larger than its data could give is refused before its
    // buffer is taken.
    if (format.IsRunLength()) {
        const uint64_t offset = PixelDataOffset();
        // Example: a 1000 by 1000 picture needs at least 7813 bytes of data, since 128 times 7812
        // falls short of a million.
        return offset < available &&
               uint64_t{info.width} * info.height <= kRunLengthPixelsPerByte * (available - offset);
    }
    // Other layouts need every stored row between the data offset and the end. The product is
    // checked, so a huge header cannot wrap it.
    uint64_t stored = 0;
    return pixio::CheckedProduct({FileRowBytes(), info.height}, stored) &&
           pixio::HoldsBytes(available, PixelDataOffset(), stored);
}

// The colour table follows the information header, so that header's declared size places it: 40
// bytes after the file header for the classic header, 124 for version 5.
uint64_t TBMPImage::PaletteOffset() const
{
    return kFileHeaderSize + uint64_t{GetField(header, kInfoSize)};
}

unsigned TBMPImage::PaletteEntries() const
{
    return format.TableEntries(GetField(header, kColorsUsed));
}

// Every entry starts as opaque black, so an index past the table's count reads as black. The
// file's fourth byte of each entry is ignored, and alpha stays 255.
void TBMPImage::TakePalette(const uint8_t* entries, unsigned count)
{
    static constexpr uint8_t kOpaqueBlack[4] = {0, 0, 0, 255};
    for (unsigned i = 0; i < kLargestPalette; ++i)
        std::memcpy(palette[i], kOpaqueBlack, 4);
    for (unsigned i = 0; i < count; ++i)
        std::memcpy(palette[i], entries + i * kPaletteEntryBytes, 3);
}

// Files without an index table succeed at once. The stack array is sized for 256 entries of 4
// bytes.
bool TBMPImage::ReadPalette(pixio::InputFile& file)
{
    if (!format.IsIndexed())
        return true;
    uint8_t entries[kLargestPalette * kPaletteEntryBytes];
    const unsigned count = PaletteEntries();
    if (!file.ReadAt(PaletteOffset(), entries, count * kPaletteEntryBytes))
        return false;
    TakePalette(entries, count);
    return true;
}

// The block must hold the whole table at its offset; otherwise this returns false and no palette
// is taken.
bool TBMPImage::ReadPalette(const uint8_t* block, uint64_t blockSize)
{
    if (!format.IsIndexed())
        return true;
    const unsigned count = PaletteEntries();
    if (!pixio::HoldsBytes(blockSize, PaletteOffset(), uint64_t{count} * kPaletteEntryBytes))
        return false;
    TakePalette(block + PaletteOffset(), count);
    return true;
}

// Stored-as-is rows already match the buffer's padded layout, so one copy fills it. Other layouts
// are expanded row by row to 4 bytes a pixel. Rows keep the file's order, which the orientation
// records, and size is used only for run-length data.
bool TBMPImage::TakeStoredRows(const uint8_t* data, uint64_t size)
{
    if (format.IsStoredAsIs()) {
        std::memcpy(buffer8, data, GetBufferByteSize());
        return true;
    }
    if (format.IsRunLength())
        return DecodeRunLength(data, size, buffer8);
    const uint64_t fileRow = FileRowBytes();
    const unsigned scanline = GetScanlineSize();
    for (unsigned row = 0; row < info.height; ++row)
        format.ExpandRow(data + row * fileRow, palette, buffer8 + size_t{row} * scanline,
                         info.width);
    return true;
}

// The indices, one byte a pixel, are decoded into a scratch block first and then expanded through
// the palette row by row. Returns false only if that block cannot be had.
bool TBMPImage::DecodeRunLength(const uint8_t* data, uint64_t size, uint8_t* out) const
{
    pixio::ScratchBlock indices = pixio::AllocateScratch(uint64_t{info.width} * info.height);
    if (!indices)
        return false;
    format.DecodeRunLength(data, size, info.width, info.height, indices.get());
    for (unsigned row = 0; row < info.height; ++row)
        format.ExpandRow(indices.get() + size_t{row} * info.width, palette,
                         out + size_t{row} * info.width * 4, info.width);
    return true;
}

// The request never reaches past the end of the file, because RunLengthBytes is bounded by the
// bytes after the data offset.
bool TBMPImage::ReadRunLength(pixio::InputFile& file, uint64_t fileSize, uint8_t* out) const
{
    const uint64_t size = RunLengthBytes(fileSize);
    pixio::ScratchBlock data = pixio::AllocateScratch(size);
    return data && file.ReadAt(PixelDataOffset(), data.get(), size) &&
           DecodeRunLength(data.get(), size, out);
}

// following is filled only as far as the file goes, and TakeMasks zeroes the rest. The palette is
// read after Initialize, because the chosen format decides whether there is one.
int TBMPImage::ReadHeader(pixio::InputFile& file, int& nativeOrder)
{
    uint8_t following[sizeof masks];
    if (!file.Read(header, kHeaderSize))
        return 0;
    TakeMasks(following, file.ReadUpTo(following, sizeof following));
    return Initialize(nativeOrder) && ReadPalette(file) ? 1 : 0;
}

// Reads the header, the description and the palette only; no pixel buffer is taken.
int TBMPImage::PeekImageInfo(const char* path, int& nativeOrder)
{
    pixio::InputFile file;
    if (!file.Open(path))
        return 0;
    return ReadHeader(file, nativeOrder);
}

// Description and rectangle requests are refused. The sizes are checked against the file before
// any buffer is taken, and the old buffer is let go only after those checks pass.
int TBMPImage::ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                         int /*toNative*/, TIMAGEINFO* description, TRECT* rect)
{
    if (description || rect)
        return 0;
    pixio::InputFile file;
    if (!file.Open(path))
        return 0;
    file.ExpectSequential();
    uint64_t bytes = 0;
    if (!ReadHeader(file, nativeOrder) || !ImageBytes(bytes))
        return 0;
    uint64_t fileSize = 0;
    if (!file.Size(fileSize))
        return 0;
    if (!HoldsPixelRows(fileSize))
        return Refuse(pixio::reasons::kCutShort);
    ClearImageBuffer();
    if (!AcquireReadBuffer(buffer, bufferSize, bytes) || !file.Seek(PixelDataOffset()))
        return FailWithoutBuffer();
    // Stored-as-is data is read straight into the buffer, because the file already sits at the
    // data offset.
    if (format.IsStoredAsIs())
        return file.Read(buffer8, bytes) ? 1 : FailWithoutBuffer();
    if (format.IsRunLength())
        return ReadRunLength(file, fileSize, buffer8) ? 1 : FailWithoutBuffer();
    // Indices and colour fields take fewer bytes than the pixels they
    // expand to.
    const uint64_t stored = FileRowBytes() * info.height;
    pixio::ScratchBlock rows = pixio::AllocateScratch(stored);
    if (!rows || !file.Read(rows.get(), stored) || !TakeStoredRows(rows.get(), stored))
        return FailWithoutBuffer();
    return 1;
}

// With inPlace and as-is data, the pixel bytes inside block become the buffer with no copy.
// Otherwise the image takes a buffer of its own and fills it from the block.
int TBMPImage::ReadMemFileImage(unsigned char* block, unsigned blockSize, int& nativeOrder,
                                int inPlace)
{
    if (!block || blockSize < kHeaderSize)
        return 0;
    std::memcpy(header, block, kHeaderSize);
    // blockSize is at least kHeaderSize here, so the count cannot wrap.
    TakeMasks(block + kHeaderSize, blockSize - kHeaderSize);
    uint64_t bytes = 0;
    if (!Initialize(nativeOrder) || !ReadPalette(block, blockSize) || !ImageBytes(bytes))
        return 0;
    if (!HoldsPixelRows(blockSize))
        return Refuse(pixio::reasons::kCutShort);
    ClearImageBuffer();
    uint8_t* data = block + PixelDataOffset();
    if (format.IsStoredAsIs() && inPlace) {
        InstallBuffer(data, 1);
        return 1;
    }
    // Layouts other than run-length get size 0, since TakeStoredRows reads size only for
    // run-length data.
    const uint64_t size = format.IsRunLength() ? RunLengthBytes(blockSize) : 0;
    if (!AcquireReadBuffer(nullptr, 0, bytes) || !TakeStoredRows(data, size))
        return FailWithoutBuffer();
    return 1;
}

int TBMPImage::ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int /*unpack*/,
                                            void* buffer, unsigned bufferSize)
{
    return ReadGraphicCardFriendlyImageByConversion(path, nativeOrder, buffer, bufferSize);
}

int TBMPImage::ReadOverlay(void* block, int blockSize, TImage* target, const char* /*tempFolder*/,
                           int /*option*/)
{
    return ReadOverlayThroughMemFile(block, blockSize, target);
}

int TBMPImage::ReadImageToRectBuffer(const char* path, int& nativeOrder, TIMAGEINFO& description,
                                     int destWidth, int rowCount, int firstRow,
                                     int destBitsPerPixel, void* destBuffer)
{
    return ReadImageToRectBufferFromPath(path, nativeOrder, description, destWidth, rowCount,
                                         firstRow, destBitsPerPixel, destBuffer);
}

// Run-length rows have no fixed length, so the whole image is decoded and the pixel is taken from
// the buffer. Other layouts read only row y, found at the data offset plus y rows. y counts rows
// in the order the file stores them.
int TBMPImage::GetPixelValueFromFile(const char* path, int x, int y, int& valueCount,
                                     unsigned* values, int& bitDepth)
{
    if (!ClearPixelValues(valueCount, values))
        return 0;
    int nativeOrder = 1;
    if (!PeekImageInfo(path, nativeOrder))
        return 0;
    const unsigned channels = GetChannelNumber();
    if (!AcceptPixelRequest(x, y, valueCount, channels, bitDepth, 8))
        return 0;
    // Indices and colour fields are returned as the colour they stand for.
    if (format.IsRunLength())
        return ReadImage(path, nativeOrder, nullptr, 0, 1, nullptr, nullptr)
                   ? TakePixelValues(buffer8 + (size_t{info.width} * y + x) * 4, channels, values)
                   : 0;
    const uint64_t fileRow = FileRowBytes();
    pixio::ScratchBlock row = pixio::AllocateScratch(fileRow);
    pixio::ScratchBlock pixels = pixio::AllocateScratch(uint64_t{info.width} * 4);
    pixio::InputFile file;
    if (!row || !pixels || !file.Open(path) ||
        !file.ReadAt(PixelDataOffset() + fileRow * static_cast<unsigned>(y), row.get(), fileRow))
        return 0;
    if (format.IsStoredAsIs())
        return TakePixelValues(row.get() + size_t{channels} * x, channels, values);
    format.ExpandRow(row.get(), palette, pixels.get(), info.width);
    return TakePixelValues(pixels.get() + size_t{4} * x, channels, values);
}

// Each 8-bit sample is repeated across 32 bits, so 0xAB becomes 0xABABABAB.
int TBMPImage::TakePixelValues(const uint8_t* samples, unsigned channels, unsigned* values)
{
    for (unsigned c = 0; c < channels; ++c)
        values[c] = samples[c] * 0x01010101u;
    return 1;
}

// The base conversion is tried first, and the padded pairs are handled here only when it declines.
// A width that is a multiple of 4 leaves three-channel rows unpadded, so such images are left to
// the base.
int TBMPImage::ChangeColorModel(TCOLORMODEL target, float red, float green, float blue)
{
    if (TImage::ChangeColorModel(target, red, green, blue))
        return 1;
    // The padded-row cases of this format: B, G, R rows padded to 4 bytes
    // become unpadded B, G, R, A rows for the display, and B, G, R, A rows
    // padded B, G, R ones for the writer.
    const bool padded = info.fileFormat == FF_BMP && info.bitDepth == 8 &&
                        info.intlMode == IM_PIXEL && info.width % 4 != 0 && IsValid();
    const bool bmpPair = (info.colorModel == CM_BGR && target == CM_BGRA) ||
                         (info.colorModel == CM_BGRA && target == CM_BGR);
    return padded && bmpPair ? ChangePaddedRowModel(target) : 0;
}

// Brings the image to 8-bit, pixel-interleaved B, G, R before the header is filled, so the buffer
// as it stands is the file's pixel data.
int TBMPImage::Finalize()
{
    if (!IsValid())
        return 0;
    if (!ChangeBitDepth(8, 0) || !ChangeColorModel(CM_BGR, 0.222f, 0.707f, 0.071f) ||
        !ChangeInterleaveMode(IM_PIXEL))
        return 0;
    // The file declares bottom-first rows (positive height): top-first
    // images are turned over so that every reader sees them upright.
    const bool topFirst = info.orientation == OR_TOPLEFT || info.orientation == OR_TOPRIGHT;
    if (topFirst && !Flop())
        return 0;
    info.orientation = OR_BOTTOMLEFT;
    const uint64_t fileSize = uint64_t{GetBufferByteSize()} + kHeaderSize;
    // The file size field is 32 bits, and width and height are signed 32-bit fields, so larger
    // images are not written.
    if (fileSize > UINT32_MAX || info.width > INT32_MAX || info.height > INT32_MAX)
        return 0;
    // The header is put in native order first, so the fields set below are stored as written. A
    // zeroed header, as in an image never read from a file, gains the "BM" type here.
    ByteSwapHeader(1);
    SetField(header, kFileSize, static_cast<uint32_t>(fileSize));
    SetField(header, kReserved1, 0);
    SetField(header, kReserved2, 0);
    SetField(header, kDataOffset, kHeaderSize);
    SetField(header, kInfoSize, kInfoHeaderSize);
    SetField(header, kWidth, info.width);
    SetField(header, kHeight, info.height);
    SetField(header, kPlanes, 1);
    SetField(header, kBitsPerPixel, info.colorModel == CM_BGRA ? 32 : 24);
    SetField(header, kCompression, kUncompressed);
    // An image size of 0 is allowed for uncompressed data.
    SetField(header, kImageSize, 0);
    SetField(header, kColorsUsed, 0);
    SetField(header, kImportantColors, 0);
    return 1;
}

// No file is created when path is empty or Finalize fails. The header is written first, then the
// buffer, which Finalize has laid out as the file's bottom-first rows.
int TBMPImage::WriteImage(const char* path, int /*option*/)
{
    if (!path || !*path || !Finalize())
        return 0;
    pixio::OutputFile file;
    if (!file.Create(path))
        return 0;
    const bool written = file.Write(header, kHeaderSize) && file.Write(buffer8, GetBufferByteSize());
    return written && file.Commit() ? 1 : 0;
}
