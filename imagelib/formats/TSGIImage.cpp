// SGI files: the header table, the header check, whole-image reads of
// verbatim files from a file or a memory block, and the writer.
#include "TSGIImage.h"

#include <cstring>
#include <utility>

#include "ByteOrder.h"
#include "HeaderField.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "PixelMemory.h"
#include "SizeGuard.h"

namespace {

using pixio::GetField;
using pixio::HeaderField;
using pixio::SetField;

constexpr HeaderField kMagic{0, 2, false};  // set, not swapped, by ByteSwapHeader
// Each field is an offset, a byte width and whether SwapFields reverses it; one-byte fields need
// no reversal.
constexpr HeaderField kStorage{2, 1, false};
constexpr HeaderField kBytesPerChannel{3, 1, false};
constexpr HeaderField kDimension{4, 2, true};
constexpr HeaderField kXSize{6, 2, true};
constexpr HeaderField kYSize{8, 2, true};
constexpr HeaderField kZSize{10, 2, true};
constexpr HeaderField kMinimum{12, 4, true};
constexpr HeaderField kMaximum{16, 4, true};
constexpr HeaderField kDummy{20, 4, false};
// Bytes 24 to 103 hold the image name, 108 to 511 nothing; neither is read.
constexpr HeaderField kColorMap{104, 4, true};

// The fields ByteSwapHeader hands to SwapFields; the name and unused bytes are never reordered.
constexpr HeaderField kHeaderTable[] = {
    kMagic,   kStorage, kBytesPerChannel, kDimension, kXSize,   kYSize,
    kZSize,   kMinimum, kMaximum,         kDummy,     kColorMap,
};

// The magic 474 read little-endian: bytes DA 01 (machine order) or 01 DA.
constexpr uint32_t kMagicValue = 474;
constexpr uint32_t kSwappedMagic = 0xDA01;
// Reads accept sides of 1 to 10000; writes allow up to 65535, the largest a 2-byte size field
// holds.
constexpr uint32_t kLargestSide = 10000;
constexpr uint32_t kLargestWrittenSide = 65535;
// Only colour map 0 is read, and Finalize always writes it.
constexpr uint32_t kNormalColorMap = 0;

bool IsSide(uint32_t size)
{
    return size >= 1 && size <= kLargestSide;
}

}  // namespace

TSGIImage::TSGIImage() : TImage(), header{}, runLength(0)
{
    info.fileFormat = FF_SGI;
    info.orientation = OR_BOTTOMLEFT;
}

TSGIImage::TSGIImage(TIMAGEINFO& description, float fill)
    : TImage(description, fill), header{}, runLength(0)
{
    info.fileFormat = FF_SGI;
}

TSGIImage::TSGIImage(TIMAGEINFO& description, void* buffer)
    : TImage(description, buffer), header{}, runLength(0)
{
    info.fileFormat = FF_SGI;
}

TSGIImage::TSGIImage(TImage* source) : TImage(source), header{}, runLength(0)
{
    info.fileFormat = FF_SGI;
}

TSGIImage::TSGIImage(const TSGIImage& other) : TImage(other), runLength(other.runLength)
{
    std::memcpy(header, other.header, sizeof header);
}

TSGIImage& TSGIImage::operator=(const TSGIImage& other)
{
    if (this == &other)
        return *this;
    TImage::operator=(other);
    std::memcpy(header, other.header, sizeof header);
    runLength = other.runLength;
    return *this;
}

TSGIImage::~TSGIImage() = default;

void TSGIImage::ByteSwapHeader(int toNative)
{
    const uint32_t magic = GetField(header, kMagic);
    // Returns early when the header is already in the order asked for, so repeated calls change
    // nothing; the magic is set by hand because its flag keeps SwapFields from touching it.
    if ((toNative && magic == kMagicValue) || (!toNative && magic == kSwappedMagic))
        return;
    pixio::SwapFields(header, kHeaderTable);
    SetField(header, kMagic, toNative ? kMagicValue : kSwappedMagic);
}

int TSGIImage::Initialize(int& nativeOrder)
{
    const uint32_t magic = GetField(header, kMagic);
    if (magic != kMagicValue && magic != kSwappedMagic)
        return 0;
    // Magic 474 is reported as nativeOrder 1 and 0xDA01 as 0; callers use 0 to mean big-endian
    // 16-bit samples.
    const bool littleEndian = magic == kMagicValue;
    nativeOrder = littleEndian ? 1 : 0;
    // A little-endian file stores the bytes per channel before the storage.
    if (littleEndian)
        std::swap(header[kStorage.offset], header[kBytesPerChannel.offset]);
    // From here on the held header is in machine order with magic 474, whichever order the file
    // used, and every check reads it that way.
    ByteSwapHeader(1);
    const uint32_t bytesPerChannel = GetField(header, kBytesPerChannel);
    const uint32_t dimension = GetField(header, kDimension);
    const uint32_t channels = GetField(header, kZSize);
    if (bytesPerChannel != 1 && bytesPerChannel != 2)
        return 0;
    if (dimension != 2 && dimension != 3)
        return 0;
    if (!IsSide(GetField(header, kXSize)) || !IsSide(GetField(header, kYSize)))
        return 0;
    if (channels != 1 && channels != 3 && channels != 4)
        return 0;
    if (GetField(header, kColorMap) != kNormalColorMap)
        return 0;
    TCOLORMODEL model = CM_GRAY;
    // Dimension 2 is always grey whatever ZSize says; otherwise 3 planes are R, G, B and 4 are R,
    // G, B, A.
    if (dimension != 2 && channels != 1)
        model = channels == 3 ? CM_RGB : CM_RGBA;
    const TIMAGEINFO described = {GetField(header, kXSize), GetField(header, kYSize),
                                  8 * bytesPerChannel,    FF_SGI,
                                  IM_PLANAR,              OR_BOTTOMLEFT,
                                  model};
    if (!Describe(described))
        return 0;
    // Any nonzero storage byte selects the run-length path, which only ReadImage follows.
    runLength = GetField(header, kStorage) != 0 ? 1 : 0;
    return 1;
}

unsigned TSGIImage::TablePlanes() const
{
    return GetField(header, kZSize);
}

int TSGIImage::ReadHeader(pixio::InputFile& file, int& nativeOrder)
{
    if (!file.Read(header, kHeaderSize))
        return 0;
    return Initialize(nativeOrder);
}

int TSGIImage::PeekImageInfo(const char* path, int& nativeOrder)
{
    pixio::InputFile file;
    if (!file.Open(path))
        return 0;
    return ReadHeader(file, nativeOrder);
}

int TSGIImage::ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                         int toNative, TIMAGEINFO* description, TRECT* rect)
{
    if (description || rect)
        return 0;
    pixio::InputFile file;
    if (!file.Open(path))
        return 0;
    file.ExpectSequential();
    if (!ReadHeader(file, nativeOrder))
        return 0;
    uint64_t bytes = 0;
    // Planes of channels x bytes per sample x height x width: a 100 x 50 R, G, B 16-bit file needs
    // 3 x 2 x 50 x 100 = 30000 bytes.
    if (!pixio::PixelBufferBytes({GetChannelNumber(), info.bitDepth / 8, info.height, info.width},
                                 bytes))
        return 0;
    const bool bigEndian = nativeOrder == 0;
    if (runLength)
        return ReadRunLengthImage(file, bigEndian, buffer, bufferSize, bytes);
    uint64_t fileSize = 0;
    // When the size can be measured, a file too short for header plus planes is refused before
    // allocating; otherwise the read itself must succeed.
    if (file.Size(fileSize) && !pixio::HoldsBytes(fileSize, kHeaderSize, bytes))
        return 0;
    ClearImageBuffer();
    if (!AcquireReadBuffer(buffer, bufferSize, bytes) || !file.Read(GetImageBuffer(), bytes))
        return FailWithoutBuffer();
    // Big-endian 16-bit samples are reversed only when toNative asks for it; otherwise they stay
    // as stored.
    if (info.bitDepth == 16 && bigEndian && toNative)
        pixio::ReverseSamples16(buffer16, bytes / 2);
    return 1;
}

int TSGIImage::ReadMemFileImage(unsigned char* block, unsigned blockSize, int& nativeOrder,
                                int inPlace)
{
    if (!block || blockSize < kHeaderSize)
        return 0;
    std::memcpy(header, block, kHeaderSize);
    if (!Initialize(nativeOrder))
        return 0;
    uint64_t bytes = 0;
    if (!pixio::PixelBufferBytes({GetScanlineSize(), GetChannelNumber(), info.height}, bytes))
        return 0;
    // Run-length blocks are refused, since only verbatim planes can be used or copied as they lie.
    if (runLength || !pixio::HoldsBytes(blockSize, kHeaderSize, bytes))
        return 0;
    ClearImageBuffer();
    uint8_t* data = block + kHeaderSize;
    // 16-bit samples are used in place only where they are aligned as words.
    const bool aligned =
        info.bitDepth == 8 || reinterpret_cast<uintptr_t>(data) % alignof(uint16_t) == 0;
    // A 16-bit block at an odd address is copied even when inPlace is asked for.
    if (inPlace && aligned) {
        InstallBuffer(data, 1);
        return 1;
    }
    if (!AcquireReadBuffer(nullptr, 0, bytes))
        return FailWithoutBuffer();
    std::memcpy(GetImageBuffer(), data, bytes);
    return 1;
}

int TSGIImage::ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int /*unpack*/,
                                            void* buffer, unsigned bufferSize)
{
    return ReadGraphicCardFriendlyImageByConversion(path, nativeOrder, buffer, bufferSize);
}

int TSGIImage::ReadImageToRectBuffer(void*, int&, TIMAGEINFO&, int, int, int, int, void*)
{
    return 0;
}

int TSGIImage::ReadImageToRectBuffer(const char*, int&, TIMAGEINFO&, int, int, int, int, void*)
{
    return 0;
}

int TSGIImage::Finalize()
{
    if (!IsValid() || info.width > kLargestWrittenSide || info.height > kLargestWrittenSide)
        return 0;
    // The image is converted to R, G, B before any header field is set; a failed conversion writes
    // nothing.
    if (!ChangeColorModel(CM_RGB, 0.222f, 0.707f, 0.071f))
        return 0;
    // The file holds bottom-first planes: top-first images are turned over
    // so that every reader sees them upright.
    const bool topFirst = info.orientation == OR_TOPLEFT || info.orientation == OR_TOPRIGHT;
    // Top-first images are turned over on pixel-interleaved data, and the planes are rebuilt
    // afterwards in either case.
    if (topFirst && (!ChangeInterleaveMode(IM_PIXEL) || !Flop()))
        return 0;
    if (!ChangeInterleaveMode(IM_PLANAR))
        return 0;
    info.orientation = OR_BOTTOMLEFT;
    // Written files are always verbatim, so runLength is cleared to match the storage byte set
    // below.
    runLength = 0;
    // The header is put in machine order before the fields are set, so WriteImage's
    // ByteSwapHeader(0) and (1) pair up.
    ByteSwapHeader(1);
    SetField(header, kMagic, kMagicValue);
    SetField(header, kStorage, 0);
    SetField(header, kBytesPerChannel, info.bitDepth / 8);
    // Dimension is always 3, with ZSize giving the plane count.
    SetField(header, kDimension, 3);
    SetField(header, kXSize, info.width);
    SetField(header, kYSize, info.height);
    SetField(header, kZSize, GetChannelNumber());
    SetField(header, kMinimum, 0);
    SetField(header, kMaximum, info.bitDepth == 8 ? 255 : 65535);
    SetField(header, kColorMap, kNormalColorMap);
    return 1;
}

int TSGIImage::WriteImage(const char* path, int nativeOrder)
{
    if (!path || !*path || !Finalize())
        return 0;
    // The held header stays in machine order; the file gets it in the byte
    // order asked for, a little-endian one with its two single-byte fields
    // exchanged as the reader expects.
    uint8_t fileHeader[kHeaderSize];
    // For the swapped order the header is swapped, copied and swapped back, so the held header
    // ends as it began.
    if (!nativeOrder)
        ByteSwapHeader(0);
    std::memcpy(fileHeader, header, kHeaderSize);
    ByteSwapHeader(1);
    if (nativeOrder)
        std::swap(fileHeader[kStorage.offset], fileHeader[kBytesPerChannel.offset]);

    const unsigned bytes = GetBufferByteSize();
    const void* pixels = GetImageBuffer();
    pixio::ScratchBlock swapped;
    // 16-bit samples are reversed in a scratch copy for the swapped order, leaving the image's
    // buffer in machine order: 30000 bytes give 15000 reversed samples.
    if (info.bitDepth == 16 && !nativeOrder) {
        swapped = pixio::AllocateScratch(bytes);
        if (!swapped)
            return 0;
        std::memcpy(swapped.get(), pixels, bytes);
        pixio::ReverseSamples16(reinterpret_cast<uint16_t*>(swapped.get()), bytes / 2);
        pixels = swapped.get();
    }
    pixio::OutputFile file;
    if (!file.Create(path))
        return 0;
    // Header and planes are written back to back, and Commit runs only when both writes succeed.
    const bool written = file.Write(fileHeader, kHeaderSize) && file.Write(pixels, bytes);
    return written && file.Commit() ? 1 : 0;
}
