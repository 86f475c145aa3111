// Targa files: the header table, the header check, whole-image reads from a
// file or a memory block, single pixels, and the writer.
#include "TTGAImage.h"

#include <algorithm>
#include <cstring>

#include "HeaderField.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "ByteOrder.h"
#include "PixelMemory.h"
#include "RefusalReasons.h"
#include "SizeGuard.h"
#include "TargaRle.h"
#include "imaging/WidenToOpaque.h"

namespace {

using pixio::GetField;
using pixio::HeaderField;
using pixio::SetField;

// Each field gives a byte offset, a byte count and a flag; the flag is set on exactly the two-byte
// fields. Together the twelve fields cover bytes 0 to 17 of the header.
constexpr HeaderField kIdLength{0, 1, false};
constexpr HeaderField kColorMapType{1, 1, false};
constexpr HeaderField kImageType{2, 1, false};
constexpr HeaderField kColorMapFirst{3, 2, true};
constexpr HeaderField kColorMapLength{5, 2, true};
constexpr HeaderField kColorMapEntrySize{7, 1, false};
constexpr HeaderField kXOrigin{8, 2, true};
constexpr HeaderField kYOrigin{10, 2, true};
constexpr HeaderField kWidth{12, 2, true};
constexpr HeaderField kHeight{14, 2, true};
constexpr HeaderField kPixelDepth{16, 1, false};
constexpr HeaderField kDescriptor{17, 1, false};

// The full field list in header order: ByteSwapHeader swaps the flagged fields through it, and
// Finalize zeroes every field through it before writing the new values.
constexpr HeaderField kHeaderTable[] = {
    kIdLength, kColorMapType, kImageType, kColorMapFirst, kColorMapLength, kColorMapEntrySize,
    kXOrigin,  kYOrigin,      kWidth,     kHeight,        kPixelDepth,     kDescriptor,
};

// Each run-length type code is its uncompressed code plus 8: colour 2 and 10, grey 3 and 11,
// mapped 1 and 9.
constexpr uint32_t kUncompressed = 2;
constexpr uint32_t kRunLength = 10;
constexpr uint32_t kGreyUncompressed = 3;
constexpr uint32_t kGreyRunLength = 11;
constexpr uint32_t kMapped = 1;
constexpr uint32_t kMappedRunLength = 9;
// Mapped pixels are one byte, so no index can pass 255. The colour map always holds this many B,
// G, R, A entries.
constexpr unsigned kIndices = 256;
// Descriptor bits 0 to 3: attribute (alpha) bits per pixel.
constexpr uint32_t kAttributeBits = 0x0F;
// Initialize turns any other colour map type into 0. Later tests, and the map skipped by
// PixelDataOffset, depend only on this value.
constexpr uint32_t kColorMapPresent = 1;
// The width and height fields are two bytes wide, so this is the largest side Finalize can record.
constexpr uint32_t kLargestSide = 65535;

// Descriptor bit 5: rows stored top first; bit 4: pixels stored right to left.
constexpr uint32_t kTopOrigin = 0x20;
constexpr uint32_t kRightOrigin = 0x10;

// Pixels widened per read of ReadWidened: 48 KB of file data, which stay in
// the cache between the read and the widening.
constexpr uint64_t kWidenedPixelsPerRead = 16384;

// Reads pixels of 24-bit data at the file's position and widens them to B, G,
// R, A at out, a block at a time.
bool ReadWidened(pixio::InputFile& file, uint8_t* out, uint64_t pixels)
{
    // The scratch block never exceeds 3 × 16384 = 49152 bytes. The last pass takes the remainder:
    // 40000 pixels are read as 16384, 16384 and 7232.
    const uint64_t perRead = std::min(pixels, kWidenedPixelsPerRead);
    const pixio::ScratchBlock block = pixio::AllocateScratch(3 * perRead);
    if (!block)
        return false;
    for (uint64_t done = 0; done < pixels; done += perRead) {
        const size_t count = static_cast<size_t>(std::min(perRead, pixels - done));
        // A failed read ends the loop with false, leaving the output only partly filled.
        if (!file.Read(block.get(), 3 * count))
            return false;
        // Each pass writes 4 bytes a pixel at the position of the first pixel it read.
        platform::imaging::WidenToOpaque(block.get(), out + 4 * done, count);
    }
    return true;
}

// Pixel and colour map entry sizes read: 15 and 16 (5-5-5), 24 and 32.
bool IsSixteenOrMore(uint32_t bits)
{
    // Both 15 and 16 round up to two stored bytes, so both go through the 5-5-5 expansion.
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Five bits repeated to eight.
uint8_t FiveToEight(uint32_t value)
{
    // The top bits fill the low bits so that full scale reaches 255: 31 becomes 248 | 7 = 255, 16
    // becomes 128 | 4 = 132, and 0 stays 0.
    return static_cast<uint8_t>((value << 3) | (value >> 2));
}

// A 5-5-5 pixel (blue lowest) as B, G, R, A; the top bit is alpha when the
// descriptor gives the pixel one attribute bit.
void Expand555(uint32_t pixel, bool alphaBit, uint8_t* out)
{
    // Blue comes from bits 0 to 4, green from bits 5 to 9 and red from bits 10 to 14. For example,
    // 0x7FFF gives 255, 255, 255.
    out[0] = FiveToEight(pixel & 31);
    out[1] = FiveToEight((pixel >> 5) & 31);
    out[2] = FiveToEight((pixel >> 10) & 31);
    // Without an alpha bit every pixel is opaque. With one, a clear bit 15 gives alpha 0.
    out[3] = !alphaBit || (pixel & 0x8000) ? 255 : 0;
}

// Descriptor 0 gives OR_BOTTOMLEFT, 0x20 gives OR_TOPLEFT and 0x30 gives OR_TOPRIGHT. The other
// descriptor bits play no part.
TORIENTATION OrientationOf(uint32_t descriptor)
{
    const bool right = descriptor & kRightOrigin;
    if (descriptor & kTopOrigin)
        return right ? OR_TOPRIGHT : OR_TOPLEFT;
    return right ? OR_BOTTOMRIGHT : OR_BOTTOMLEFT;
}

}  // namespace

// Only this constructor sets the orientation. The others keep the orientation of the description
// or source they are given.
TTGAImage::TTGAImage() : TImage(), header{}, colourMap{}
{
    info.fileFormat = FF_TARGA;
    info.orientation = OR_BOTTOMLEFT;
}

TTGAImage::TTGAImage(TIMAGEINFO& description, float fill) : TImage(description, fill), header{}, colourMap{}
{
    info.fileFormat = FF_TARGA;
}

TTGAImage::TTGAImage(TIMAGEINFO& description, void* buffer) : TImage(description, buffer), header{}, colourMap{}
{
    info.fileFormat = FF_TARGA;
}

TTGAImage::TTGAImage(TImage* source) : TImage(source), header{}, colourMap{}
{
    info.fileFormat = FF_TARGA;
}

// Copies the raw header and the colour map bytes along with the base image.
TTGAImage::TTGAImage(const TTGAImage& other) : TImage(other)
{
    std::memcpy(header, other.header, sizeof header);
    std::memcpy(colourMap, other.colourMap, sizeof colourMap);
}

TTGAImage& TTGAImage::operator=(const TTGAImage& other)
{
    // memcpy must not be given the same buffer as source and destination, so assigning an image to
    // itself returns at once.
    if (this == &other)
        return *this;
    TImage::operator=(other);
    std::memcpy(header, other.header, sizeof header);
    std::memcpy(colourMap, other.colourMap, sizeof colourMap);
    return *this;
}

TTGAImage::~TTGAImage() = default;

// A zero toNative swaps the two-byte fields listed in the table. Any other value leaves the header
// unchanged.
void TTGAImage::ByteSwapHeader(int toNative)
{
    if (toNative == 0)
        pixio::SwapFields(header, kHeaderTable);
}

// Checks run in a fixed order: image type, map presence, map entry size, then pixel depth. Each
// check records its reason through Refuse. nativeOrder is always reported as 1.
int TTGAImage::Initialize(int& nativeOrder)
{
    ClearRefusal();
    nativeOrder = 1;
    const uint32_t depth = GetField(header, kPixelDepth);
    if (GetField(header, kColorMapType) != kColorMapPresent)
        SetField(header, kColorMapType, 0);
    const uint32_t type = GetField(header, kImageType);
    const bool grey = type == kGreyUncompressed || type == kGreyRunLength;
    const bool colour = type == kUncompressed || type == kRunLength;
    const bool mapped = IsMapped();
    if (!grey && !colour && !mapped)
        return Refuse(pixio::reasons::kUnknownImageType);
    if (mapped && GetField(header, kColorMapType) != kColorMapPresent)
        return Refuse(pixio::reasons::kMissingColourMap);
    if (mapped && !IsSixteenOrMore(GetField(header, kColorMapEntrySize)))
        return Refuse(pixio::reasons::kColourMapEntries);
    // Grey and mapped images need 8-bit pixels. Colour images need 15, 16, 24 or 32 bits.
    if (grey || mapped ? depth != 8 : !IsSixteenOrMore(depth))
        return Refuse(pixio::reasons::kPixelBits);
    // Samples are always 8-bit and interleaved. Only 24-bit colour stays B, G, R. Type 2 at 16
    // bits and mapped type 1 at 8 bits both become B, G, R, A, because their pixels are expanded
    // to four bytes.
    const TIMAGEINFO described = {GetField(header, kWidth),
                                  GetField(header, kHeight),
                                  8,
                                  FF_TARGA,
                                  IM_PIXEL,
                                  OrientationOf(GetField(header, kDescriptor)),
                                  grey ? CM_GRAY : depth == 24 ? CM_BGR : CM_BGRA};
    return Describe(described) ? 1 : 0;
}

// Mapped and two-byte pixels are stored narrower than the buffer they fill and must go through
// ExpandPixels. Grey, 24-bit and 32-bit pixels are used as stored.
bool TTGAImage::Expands() const
{
    return IsMapped() || StoredPixelBytes() == 2;
}

unsigned TTGAImage::StoredPixelBytes() const
{
    // Rounds up: 8 bits give 1 byte, 15 and 16 give 2, 24 gives 3 and 32 gives 4.
    return (GetField(header, kPixelDepth) + 7u) / 8u;
}

// The size of the pixels as stored in an uncompressed file, not the size of the expanded buffer.
bool TTGAImage::StoredBytes(uint64_t& bytes) const
{
    return pixio::PixelBufferBytes({info.width, StoredPixelBytes(), info.height}, bytes);
}

bool TTGAImage::ReadColourMap(pixio::InputFile& file)
{
    if (!IsMapped())
        return true;
    const uint32_t first = GetField(header, kColorMapFirst);
    // The count is clipped so that first + count never passes 256. For example, first 250 with
    // length 20 takes 6 entries, and a first of 256 or more takes none. Because Initialize allows
    // at most 4 bytes an entry, the 1024-byte array always holds what is read.
    const uint32_t count = std::min<uint32_t>(GetField(header, kColorMapLength),
                                              first < kIndices ? kIndices - first : 0);
    const unsigned entryBytes = (GetField(header, kColorMapEntrySize) + 7u) / 8u;
    uint8_t entries[kIndices * 4];
    // The map starts right after the header and the ID field.
    if (!file.ReadAt(kHeaderSize + GetField(header, kIdLength), entries, size_t{count} * entryBytes))
        return false;
    TakeMapEntries(entries, first, count);
    return true;
}

bool TTGAImage::TakeColourMap(const uint8_t* block, uint64_t blockSize)
{
    if (!IsMapped())
        return true;
    const uint32_t first = GetField(header, kColorMapFirst);
    const uint32_t count = std::min<uint32_t>(GetField(header, kColorMapLength),
                                              first < kIndices ? kIndices - first : 0);
    const unsigned entryBytes = (GetField(header, kColorMapEntrySize) + 7u) / 8u;
    const uint64_t at = kHeaderSize + GetField(header, kIdLength);
    // The block must hold every entry taken, counted from the end of the ID field.
    if (!pixio::HoldsBytes(blockSize, at, uint64_t{count} * entryBytes))
        return false;
    TakeMapEntries(block + at, first, count);
    return true;
}

// Every index first becomes opaque black, so indices outside the map decode to it. Three-byte
// entries are copied over the first three bytes and keep alpha 255. Four-byte entries replace all
// four bytes.
void TTGAImage::TakeMapEntries(const uint8_t* entries, uint32_t first, uint32_t count)
{
    static constexpr uint8_t kOpaqueBlack[4] = {0, 0, 0, 255};
    for (unsigned i = 0; i < kIndices; ++i)
        std::memcpy(colourMap[i], kOpaqueBlack, 4);
    const unsigned entryBytes = (GetField(header, kColorMapEntrySize) + 7u) / 8u;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = entries + size_t{i} * entryBytes;
        uint8_t* colour = colourMap[first + i];
        if (entryBytes == 2)
            Expand555(pixio::LoadLE16(entry), false, colour);
        else
            std::memcpy(colour, entry, entryBytes);
    }
}

void TTGAImage::ExpandPixels(const uint8_t* stored, uint8_t* out, uint64_t count) const
{
    // This is only reached when Expands holds, so stored pixels are either one-byte indices or
    // two-byte 5-5-5 values.
    if (StoredPixelBytes() == 1) {
        for (uint64_t i = 0; i < count; ++i)
            std::memcpy(out + 4 * i, colourMap[stored[i]], 4);
        return;
    }
    // One attribute bit: the top bit of each pixel is its alpha.
    const bool alphaBit = (GetField(header, kDescriptor) & kAttributeBits) == 1;
    for (uint64_t i = 0; i < count; ++i)
        Expand555(pixio::LoadLE16(stored + 2 * i), alphaBit, out + 4 * i);
}

// size is the stored byte count and bytes is the expanded buffer size. Run-length data must decode
// to exactly size bytes. Uncompressed data must have size bytes available.
int TTGAImage::TakeExpanded(const uint8_t* data, uint64_t available, uint64_t size, void* buffer,
                            unsigned bufferSize)
{
    uint64_t bytes = 0;
    if (!pixio::PixelBufferBytes({GetScanlineSize(), info.height}, bytes))
        return 0;
    pixio::ScratchBlock decoded;
    const uint8_t* stored = data;
    if (IsRunLength()) {
        decoded = pixio::AllocateScratch(size);
        if (!decoded || pixio::DecodeTargaRle(data, available, decoded.get(), size,
                                              StoredPixelBytes()) != size)
            return 0;
        stored = decoded.get();
    } else if (available < size) {
        return 0;
    }
    ClearImageBuffer();
    if (!AcquireReadBuffer(buffer, bufferSize, bytes))
        return FailWithoutBuffer();
    // Writes 4 bytes for each of the width × height pixels, which fills the buffer acquired for
    // the 8-bit B, G, R, A description.
    ExpandPixels(stored, buffer8, uint64_t{info.width} * info.height);
    return 1;
}

bool TTGAImage::IsMapped() const
{
    const uint32_t type = GetField(header, kImageType);
    return type == kMapped || type == kMappedRunLength;
}

bool TTGAImage::IsRunLength() const
{
    const uint32_t type = GetField(header, kImageType);
    return type == kRunLength || type == kGreyRunLength || type == kMappedRunLength;
}

// The declared map length is skipped even when ReadColourMap takes fewer entries. With ID length 0
// and 256 entries of 24 bits, the pixels start 768 bytes after the header.
uint64_t TTGAImage::PixelDataOffset() const
{
    uint64_t offset = kHeaderSize + GetField(header, kIdLength);
    if (GetField(header, kColorMapType) == kColorMapPresent) {
        const uint32_t entryBytes = (GetField(header, kColorMapEntrySize) + 7) / 8;
        offset += uint64_t{GetField(header, kColorMapLength)} * entryBytes;
    }
    return offset;
}

// Run-length data is checked against the most its remaining bytes could decode to. This refuses a
// short file before any buffer is allocated.
bool TTGAImage::HoldsPixelData(uint64_t available, uint64_t imageBytes) const
{
    const uint64_t offset = PixelDataOffset();
    if (!IsRunLength())
        return pixio::HoldsBytes(available, offset, imageBytes);
    return offset <= available &&
           imageBytes <= pixio::TargaRleLargestOutput(available - offset, StoredPixelBytes());
}

// The raw header is read as stored; no byte swap is applied here.
int TTGAImage::ReadHeader(pixio::InputFile& file, int& nativeOrder)
{
    if (!file.Read(header, kHeaderSize))
        return 0;
    return Initialize(nativeOrder);
}

int TTGAImage::PeekImageInfo(const char* path, int& nativeOrder)
{
    pixio::InputFile file;
    if (!file.Open(path))
        return 0;
    return ReadHeader(file, nativeOrder);
}

// When the file size is unknown, available falls back to the stored size. Otherwise it is every
// byte from the pixel data to the end of the file.
bool TTGAImage::OpenPixelData(const char* path, int& nativeOrder, pixio::InputFile& file,
                              uint64_t& bytes, uint64_t& available)
{
    if (!file.Open(path))
        return false;
    file.ExpectSequential();
    if (!ReadHeader(file, nativeOrder) || !StoredBytes(bytes))
        return false;
    uint64_t fileSize = 0;
    if (!file.Size(fileSize)) {
        available = bytes;
        return true;
    }
    if (!HoldsPixelData(fileSize, bytes))
        return false;
    available = fileSize - PixelDataOffset();
    return true;
}

int TTGAImage::ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                         int /*toNative*/, TIMAGEINFO* description, TRECT* rect)
{
    // Only whole images are read; any description or rectangle is refused.
    if (description || rect)
        return 0;
    pixio::InputFile file;
    uint64_t bytes = 0, available = 0;
    if (!OpenPixelData(path, nativeOrder, file, bytes, available))
        return 0;
    if (Expands()) {
        pixio::ScratchBlock data = pixio::AllocateScratch(available);
        // The map is read by position before the Seek, so the following reads start at the pixel
        // data.
        if (!data || !ReadColourMap(file) || !file.Seek(PixelDataOffset()))
            return 0;
        // A short read passes fewer bytes on, and TakeExpanded then rejects data that falls short.
        const size_t delivered = file.ReadUpTo(data.get(), available);
        return TakeExpanded(data.get(), delivered, bytes, buffer, bufferSize);
    }
    ClearImageBuffer();
    if (!AcquireReadBuffer(buffer, bufferSize, bytes))
        return FailWithoutBuffer();
    if (!file.Seek(PixelDataOffset()))
        return FailWithoutBuffer();
    if (!IsRunLength())
        return file.Read(buffer8, bytes) ? 1 : FailWithoutBuffer();

    pixio::ScratchBlock packets = pixio::AllocateScratch(available);
    if (!packets)
        return FailWithoutBuffer();
    const size_t delivered = file.ReadUpTo(packets.get(), available);
    // Every non-expanded type has as many channels as stored bytes a pixel: grey 1, 24-bit 3 and
    // 32-bit 4.
    const size_t decoded =
        pixio::DecodeTargaRle(packets.get(), delivered, buffer8, bytes, GetChannelNumber());
    return decoded == bytes ? 1 : FailWithoutBuffer();
}

int TTGAImage::ReadMemFileImage(unsigned char* block, unsigned blockSize, int& nativeOrder,
                                int inPlace)
{
    // A block no larger than the header holds no pixels.
    if (!block || blockSize <= kHeaderSize)
        return 0;
    std::memcpy(header, block, kHeaderSize);
    // The ID length is checked against the block before Initialize, so PixelDataOffset cannot
    // point past it.
    if (blockSize < kHeaderSize + GetField(header, kIdLength) || !Initialize(nativeOrder))
        return 0;
    uint64_t bytes = 0;
    if (!StoredBytes(bytes) || !HoldsPixelData(blockSize, bytes))
        return 0;
    const uint64_t offset = PixelDataOffset();
    if (Expands())
        return TakeColourMap(block, blockSize)
                   ? TakeExpanded(block + offset, blockSize - offset, bytes, nullptr, 0)
                   : 0;
    ClearImageBuffer();
    // Uncompressed data read in place installs the block's own pixel bytes as the buffer instead
    // of acquiring one.
    if (!IsRunLength() && inPlace) {
        InstallBuffer(block + offset, 1);
        return 1;
    }
    if (!AcquireReadBuffer(nullptr, 0, bytes))
        return FailWithoutBuffer();
    if (!IsRunLength()) {
        std::memcpy(buffer8, block + offset, bytes);
        return 1;
    }
    const size_t decoded = pixio::DecodeTargaRle(block + offset, blockSize - offset, buffer8, bytes,
                                                 GetChannelNumber());
    return decoded == bytes ? 1 : FailWithoutBuffer();
}

int TTGAImage::ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int /*unpack*/,
                                            void* buffer, unsigned bufferSize)
{
    pixio::InputFile file;
    uint64_t stored = 0, available = 0;
    if (!OpenPixelData(path, nativeOrder, file, stored, available))
        return 0;
    // Only uncompressed 24-bit data takes the direct path. Grey, 32-bit, 5-5-5, mapped and
    // run-length images all go through the general conversion.
    if (IsRunLength() || info.colorModel != CM_BGR)
        return ReadGraphicCardFriendlyImageByConversion(path, nativeOrder, buffer, bufferSize);
    // Uncompressed 24-bit pixels are widened as they are read, straight into
    // the B, G, R, A buffer: one pass, no 24-bit copy of the whole image.
    uint64_t bytes = 0;
    // The buffer holds 4 bytes a pixel, so bytes / 4 below is the pixel count.
    if (!pixio::PixelBufferBytes({4u, info.width, info.height}, bytes))
        return 0;
    ClearImageBuffer();
    if (!AcquireReadBuffer(buffer, bufferSize, bytes) || !file.Seek(PixelDataOffset()) ||
        !ReadWidened(file, buffer8, bytes / 4))
        return FailWithoutBuffer();
    // The description changes only after every pixel has been widened.
    info.colorModel = CM_BGRA;
    return 1;
}

int TTGAImage::ReadOverlay(void* block, int blockSize, TImage* target, const char* /*tempFolder*/,
                           int /*option*/)
{
    return ReadOverlayThroughMemFile(block, blockSize, target);
}

// Row-range reads are not supported for Targa; both overloads always return 0.
int TTGAImage::ReadImageToRectBuffer(void*, int&, TIMAGEINFO&, int, int, int, int, void*)
{
    return 0;
}

int TTGAImage::ReadImageToRectBuffer(const char*, int&, TIMAGEINFO&, int, int, int, int, void*)
{
    return 0;
}

int TTGAImage::GetPixelValueFromFile(const char* path, int x, int y, int& valueCount,
                                     unsigned* values, int& bitDepth)
{
    // Values are zeroed before any check, so a failed request leaves zeros.
    if (valueCount > 0 && !values)
        return 0;
    if (values && valueCount > 0)
        std::memset(values, 0, sizeof(unsigned) * static_cast<size_t>(valueCount));
    int nativeOrder = 1;
    if (!PeekImageInfo(path, nativeOrder))
        return 0;
    const unsigned channels = GetChannelNumber();
    // The caller's array must hold one value for each channel.
    if (x < 0 || y < 0 || static_cast<unsigned>(x) >= info.width ||
        static_cast<unsigned>(y) >= info.height || valueCount < static_cast<int>(channels))
        return 0;
    valueCount = static_cast<int>(channels);
    bitDepth = 8;
    // The offset is the same in the file and in the buffer for non-expanded data. With a 300-byte
    // scanline, x = 2 and y = 1 of a B, G, R image give 300 + 6 = 306. Rows count in stored order;
    // orientation is not applied.
    const uint64_t within = uint64_t{GetScanlineSize()} * static_cast<unsigned>(y) +
                            uint64_t{channels} * static_cast<unsigned>(x);
    uint8_t samples[4];
    // Compressed or expanded pixels have no fixed place in the file, so the whole image is decoded
    // first.
    if (IsRunLength() || Expands()) {
        if (!ReadImage(path, nativeOrder, nullptr, 0, 1, nullptr, nullptr))
            return 0;
        std::memcpy(samples, buffer8 + within, channels);
    } else {
        pixio::InputFile file;
        if (!file.Open(path) || !file.ReadAt(PixelDataOffset() + within, samples, channels))
            return 0;
    }
    for (unsigned c = 0; c < channels; ++c)
        values[c] = samples[c] * 0x01010101u;
    return 1;
}

// After the conversions the buffer holds 8-bit B, G, R interleaved pixels. This matches the
// uncompressed type-2 header built below, which has descriptor 0 and no ID or map.
int TTGAImage::Finalize()
{
    if (!IsValid() || info.width > kLargestSide || info.height > kLargestSide)
        return 0;
    if (!ChangeBitDepth(8, 0) || !ChangeColorModel(CM_BGR, 0.222f, 0.707f, 0.071f) ||
        !ChangeInterleaveMode(IM_PIXEL))
        return 0;
    // The file declares bottom-first rows (descriptor 0): top-first images
    // are turned over so that every reader sees them upright.
    const bool topFirst = info.orientation == OR_TOPLEFT || info.orientation == OR_TOPRIGHT;
    if (topFirst && !Flop())
        return 0;
    info.orientation = OR_BOTTOMLEFT;
    for (const HeaderField& field : kHeaderTable)
        SetField(header, field, 0);
    SetField(header, kImageType, kUncompressed);
    SetField(header, kWidth, info.width);
    SetField(header, kHeight, info.height);
    // With 8 bits and the three B, G, R channels, this is 24.
    SetField(header, kPixelDepth, info.bitDepth * GetChannelNumber());
    return 1;
}

// The option is ignored. The held header is written as it is, and the file is committed only when
// both writes succeed.
int TTGAImage::WriteImage(const char* path, int /*option*/)
{
    if (!path || !*path || !Finalize())
        return 0;
    pixio::OutputFile file;
    if (!file.Create(path))
        return 0;
    const bool written = file.Write(header, kHeaderSize) && file.Write(buffer8, GetBufferByteSize());
    return written && file.Commit() ? 1 : 0;
}
