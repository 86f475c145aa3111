// Cineon files: the header table, the header check and completion, the byte
// swap, the object's construction and copying, and the operations, which
// are the steps Cineon shares with DPX.
#include "TCINImage.h"

#include <cstring>

#include "HeaderField.h"
#include "PackedImageSteps.h"
#include "PackedPartialReads.h"
#include "PackedWords.h"
#include "RefusalReasons.h"

namespace {

using pixio::GetField;
using pixio::HeaderField;
using pixio::SetField;
using Steps = pixio::PackedImageSteps<TCINImage>;
using PartialReads = pixio::PackedPartialReads<TCINImage>;

// File information and image information.
constexpr HeaderField kMagic{0, 4, false};  // set, not swapped, by ByteSwapHeader
// The three values are offset, width in bytes and whether the byte swap reverses the field; text
// and single-byte fields keep their bytes.
constexpr HeaderField kImageOffset{4, 4, true};
constexpr HeaderField kGenericLength{8, 4, true};
constexpr HeaderField kIndustryLength{12, 4, true};
constexpr HeaderField kUserLength{16, 4, true};
constexpr HeaderField kFileSize{20, 4, true};
constexpr HeaderField kVersion{24, 8, false};
constexpr HeaderField kCreator{156, 36, false};
constexpr HeaderField kOrientation{192, 1, false};
constexpr HeaderField kChannelCount{193, 1, false};
constexpr HeaderField kWhitePointX{420, 4, true};
constexpr HeaderField kWhitePointY{424, 4, true};
constexpr HeaderField kRedX{428, 4, true};
constexpr HeaderField kRedY{432, 4, true};
constexpr HeaderField kGreenX{436, 4, true};
constexpr HeaderField kGreenY{440, 4, true};
constexpr HeaderField kBlueX{444, 4, true};
constexpr HeaderField kBlueY{448, 4, true};
// Data format information.
constexpr HeaderField kInterleave{680, 1, false};
constexpr HeaderField kPacking{681, 1, false};
constexpr HeaderField kDataSigned{682, 1, false};
constexpr HeaderField kLinePadding{684, 4, true};
constexpr HeaderField kChannelPadding{688, 4, true};
// Image origination and film information.
constexpr HeaderField kXOffset{712, 4, true};
constexpr HeaderField kYOffset{716, 4, true};
constexpr HeaderField kXPitch{972, 4, true};
constexpr HeaderField kYPitch{976, 4, true};
constexpr HeaderField kGamma{980, 4, true};
constexpr HeaderField kFilmPrefix{1028, 4, true};
constexpr HeaderField kFilmCount{1032, 4, true};
constexpr HeaderField kFramePosition{1068, 4, true};
constexpr HeaderField kFrameRate{1072, 4, true};

// ByteSwapHeader swaps the fields of this table that are marked for swapping. A field left out of
// it keeps its bytes in the file's order.
constexpr HeaderField kHeaderTable[] = {
    kMagic,         kImageOffset, kGenericLength, kIndustryLength, kUserLength,     kFileSize,
    kVersion,       kCreator,     kOrientation,   kChannelCount,   kWhitePointX,    kWhitePointY,
    kRedX,          kRedY,        kGreenX,        kGreenY,         kBlueX,          kBlueY,
    kInterleave,    kPacking,     kDataSigned,    kLinePadding,    kChannelPadding, kXOffset,
    kYOffset,       kXPitch,      kYPitch,        kGamma,          kFilmPrefix,     kFilmCount,
    kFramePosition, kFrameRate,
};

// The eight channel records of the image information; offsets within one.
constexpr unsigned kChannelRecords = 8;
// Record i starts at 196 + 28 x i, so the eight records fill bytes 196 to 419 and end where the
// white point begins at 420.
constexpr unsigned kFirstChannel = 196;
constexpr unsigned kChannelStride = 28;
constexpr HeaderField kDesignatorMetric{0, 1, false};
constexpr HeaderField kDesignatorCode{1, 1, false};  // 1 red, 2 green, 3 blue (4 to 6 film)
constexpr HeaderField kBitsPerSample{2, 1, false};
constexpr HeaderField kPixelsPerLine{4, 4, true};
constexpr HeaderField kLinesPerImage{8, 4, true};
constexpr HeaderField kMinimumData{12, 4, true};
constexpr HeaderField kMinimumQuantity{16, 4, true};
constexpr HeaderField kMaximumData{20, 4, true};
constexpr HeaderField kMaximumQuantity{24, 4, true};

constexpr HeaderField kChannelTable[] = {
    kDesignatorMetric, kDesignatorCode,  kBitsPerSample, kPixelsPerLine,   kLinesPerImage,
    kMinimumData,      kMinimumQuantity, kMaximumData,   kMaximumQuantity,
};

// The magic read little-endian: machine order, or a big-endian header.
constexpr uint32_t kNativeMagic = 0x802A5FD7;
// The byte-reversed form of kNativeMagic, seen when the header is in the other byte order.
constexpr uint32_t kSwappedMagic = 0xD75F2A80;
constexpr uint32_t kSampleBits = 10;
constexpr unsigned kWrittenChannels = 3;
constexpr uint32_t kGenericHeaderBytes = 1024;
constexpr uint32_t kIndustryHeaderBytes = 1024;

TORIENTATION OrientationOf(uint32_t code)
{
    // Codes 1 to 3 give the orientation of the same value, and 0 or anything above 3 gives
    // OR_TOPLEFT; Initialize folds 4 to 7 down before calling this.
    return code >= 1 && code <= 3 ? static_cast<TORIENTATION>(code) : OR_TOPLEFT;
}

bool IsOneOf(uint32_t code, uint32_t a, uint32_t b)
{
    return code == a || code == b;
}

// The DPX packing of the samples a Cineon packing code lays out at a sample
// size other than 10 bits, or -1 when this reader does not know it.
// 8-bit samples follow one another in every code but those of 16-bit units
// (3 and 4); 16-bit ones in every code. 12-bit samples are read in 16-bit
// units: at the top for code 3 and for the 5 ImageMagick writes (method A),
// at the bottom for code 4 (method B).
int SampleFilling(uint32_t bits, uint32_t packing)
{
    constexpr int kMethodA = 1;
    constexpr int kMethodB = 2;
    // Codes above 6 are refused at every sample size.
    if (packing > 6)
        return -1;
    switch (bits) {
    case 8:
        return packing == 3 || packing == 4 ? -1 : kMethodA;
    case 12:
        if (packing == 3 || packing == 5)
            return kMethodA;
        return packing == 4 ? kMethodB : -1;
    case 16:
        return kMethodA;
    default:
        return -1;
    }
}

}  // namespace

// A new object is unpacked (packMode -1, as SetPackedState(-1) gives) and holds a machine-order
// header, so a first ByteSwapHeader(1) does nothing.
TCINImage::TCINImage() : TImage(), packed(0), packMode(-1), lastOverlayBlock(nullptr)
{
    info.fileFormat = FF_CINEON;
    ClearHeader();
}

TCINImage::TCINImage(TIMAGEINFO& description, float fill)
    : TImage(description, fill), packed(0), packMode(-1), lastOverlayBlock(nullptr)
{
    info.fileFormat = FF_CINEON;
    ClearHeader();
}

TCINImage::TCINImage(TIMAGEINFO& description, void* buffer)
    : TImage(description, buffer), packed(0), packMode(-1), lastOverlayBlock(nullptr)
{
    info.fileFormat = FF_CINEON;
    ClearHeader();
}

TCINImage::TCINImage(TImage* source)
    : TImage(source), packed(0), packMode(-1), lastOverlayBlock(nullptr)
{
    info.fileFormat = FF_CINEON;
    const auto* same = dynamic_cast<const TCINImage*>(source);
    // A source of another format has no header to take, so the held header is cleared and the
    // state stays unpacked, even when the source has pixels.
    if (!same) {
        ClearHeader();
        return;
    }
    std::memcpy(header, same->header, sizeof header);
    packed = same->packed;
    packMode = same->packMode;
    layout = same->layout;
    Steps::CopyPackedWords(*this, *same);
}

TCINImage::TCINImage(const TCINImage& other)
    : TImage(other),
      packed(other.packed),
      packMode(other.packMode),
      lastOverlayBlock(other.lastOverlayBlock),
      layout(other.layout)
{
    std::memcpy(header, other.header, sizeof header);
    Steps::CopyPackedWords(*this, other);
}

TCINImage& TCINImage::operator=(const TCINImage& other)
{
    // memcpy of the header onto itself would be undefined behaviour, so self-assignment returns at
    // once.
    if (this == &other)
        return *this;
    TImage::operator=(other);
    std::memcpy(header, other.header, sizeof header);
    packed = other.packed;
    packMode = other.packMode;
    lastOverlayBlock = other.lastOverlayBlock;
    layout = other.layout;
    Steps::CopyPackedWords(*this, other);
    return *this;
}

TCINImage::~TCINImage() = default;

unsigned TCINImage::GetScanlineSize() const
{
    // The test is on bit depth 10, which Initialize gives only to packed-word files: one 32-bit
    // word a pixel, so a 1920-wide row takes 7680 bytes.
    return info.bitDepth == 10 ? 4 * info.width : TImage::GetScanlineSize();
}

void TCINImage::ClearHeader()
{
    std::memset(header, 0, sizeof header);
    // The magic is written in machine order, so ByteSwapHeader(0) will swap this header and
    // ByteSwapHeader(1) leaves it alone.
    SetField(header, kMagic, kNativeMagic);
}

void TCINImage::SetPackedState(int packing)
{
    // packed follows from the code alone: any value but -1 counts as packed.
    packed = packing != -1 ? 1 : 0;
    packMode = packing;
}

uint64_t TCINImage::DataOffset() const
{
    return GetField(header, kImageOffset);
}

void TCINImage::ByteSwapHeader(int toNative)
{
    const uint32_t wanted = toNative ? kNativeMagic : kSwappedMagic;
    // The magic is the only record of the header's order, so the header must already hold one of
    // the two magic values. A match with the wanted one means there is nothing to do.
    if (GetField(header, kMagic) == wanted)
        return;
    // Reversing a field undoes itself, so the same swap serves both directions. The magic is
    // marked not to swap and is written afterwards.
    pixio::SwapFields(header, kHeaderTable);
    // All eight channel records are swapped, not only the three that are read, so the unused
    // records end up in the same order as the rest.
    for (unsigned i = 0; i < kChannelRecords; ++i)
        pixio::SwapFields(header + kFirstChannel + i * kChannelStride, kChannelTable);
    SetField(header, kMagic, wanted);
}

int TCINImage::Initialize(int& nativeOrder)
{
    // A refusal reason left by an earlier call is dropped first, so that a stale one is not
    // reported for this header.
    ClearRefusal();
    const uint32_t magic = GetField(header, kMagic);
    if (magic != kNativeMagic && magic != kSwappedMagic)
        return 0;
    // nativeOrder is 1 for a header already in machine order and 0 for a swapped one; the sample
    // layout below is chosen with it.
    nativeOrder = magic == kNativeMagic ? 1 : 0;
    // From here on, every GetField reads machine-order values.
    ByteSwapHeader(1);

    // Only three channels of one sample size are laid out as the reads
    // take them; other files would be read as a wrong picture.
    uint8_t* channel[3];
    for (unsigned i = 0; i < 3; ++i)
        channel[i] = header + kFirstChannel + i * kChannelStride;
    // Channel 0 sets the sample size that the other two must match.
    const uint32_t bits = GetField(channel[0], kBitsPerSample);
    if (GetField(header, kChannelCount) != kWrittenChannels)
        return Refuse(pixio::reasons::kCineonChannels);
    for (unsigned i = 0; i < kWrittenChannels; ++i) {
        if (GetField(channel[i], kBitsPerSample) != bits)
            return Refuse(pixio::reasons::kCineonChannels);
    }
    // The accepted sizes are 8, 10, 12 and 16 bits. 10-bit samples are read as packed words, the
    // others through the sample layout.
    if (bits != 8 && bits != kSampleBits && bits != 12 && bits != 16)
        return Refuse(pixio::reasons::kCineonChannels);

    // Corrections kept in the held header, so that a later write carries them.
    uint32_t code = GetField(header, kOrientation);
    // Codes 4 to 7 fold onto 0 to 3, so code 5 is kept as 1.
    if (code > 3)
        code -= 4;
    SetField(header, kOrientation, code);
    SetField(header, kChannelCount, kWrittenChannels);
    for (unsigned i = 1; i < 3; ++i) {
        // Channels 1 and 2 take channel 0's line and row counts, so the description, which reads
        // channel 0, agrees with a written header.
        SetField(channel[i], kPixelsPerLine, GetField(channel[0], kPixelsPerLine));
        SetField(channel[i], kLinesPerImage, GetField(channel[0], kLinesPerImage));
    }

    // Only non-interleaved, unsigned data is read.
    if (GetField(header, kInterleave) != 0 || GetField(header, kDataSigned) != 0)
        return Refuse(pixio::reasons::kCineonLayout);
    const uint32_t packing = GetField(header, kPacking);
    const bool words = bits == kSampleBits;
    // 10-bit files are checked against the packing codes the word steps know. Other sizes need a
    // code that SampleFilling maps; for example, 12 bits with packing 4 gives method B.
    const int filling = words ? -1 : SampleFilling(bits, packing);
    if (words ? !pixio::IsPackingCode(static_cast<int>(packing)) : filling == -1)
        return Refuse(pixio::reasons::kUnknownPacking);
    // Channels listed blue, green, red (designators 3 or 6, then 2 or 5, then 1 or 4) make the
    // image CM_BGR; any other assignment is taken as R, G, B.
    const bool bgr = IsOneOf(GetField(channel[0], kDesignatorCode), 3, 6) &&
                     IsOneOf(GetField(channel[1], kDesignatorCode), 2, 5) &&
                     IsOneOf(GetField(channel[2], kDesignatorCode), 1, 4);
    if (!words) {
        constexpr uint32_t kDescriptorRgb = 50;
        // The Cineon channels are described to the DPX layout chooser as one RGB element of the
        // given size and filling, with the byte order found above.
        const pixio::DpxElementFields fields = {0, kDescriptorRgb, bits,
                                                static_cast<uint32_t>(filling), 0};
        if (const char* reason = layout.Choose(fields, nativeOrder == 0))
            return Refuse(reason);
        if (bgr)
            layout.NameChannelsBgr();
    }
    // Width and height come from channel 0 only. The depth is 10 for packed words and the layout's
    // decoded depth otherwise.
    const TIMAGEINFO described = {GetField(channel[0], kPixelsPerLine),
                                  GetField(channel[0], kLinesPerImage),
                                  words ? kSampleBits : layout.DecodedDepth(),
                                  FF_CINEON,
                                  IM_PIXEL,
                                  OrientationOf(code),
                                  bgr ? CM_BGR : CM_RGB};
    // On failure the packed state is left as it was, since it is recorded only after the
    // description is accepted.
    if (!Describe(described))
        return 0;
    // Packed words record their packing code; sample layouts record -1, which leaves the object
    // unpacked.
    SetPackedState(words ? static_cast<int>(packing) : -1);
    return 1;
}

int TCINImage::Finalize()
{
    // Only packed images get a header here, because the fields below describe 10-bit words.
    if (!packed)
        return 0;
    // The header is brought to machine order before any field is written, since SetField writes
    // machine-order values.
    ByteSwapHeader(1);
    // Pixel words start right after the 2048-byte header, which is split into 1024 generic and
    // 1024 industry bytes with no user data.
    SetField(header, kImageOffset, kHeaderSize);
    SetField(header, kGenericLength, kGenericHeaderBytes);
    SetField(header, kIndustryLength, kIndustryHeaderBytes);
    SetField(header, kUserLength, 0);
    // The file size is the header plus one word a pixel: 1920 x 1080 gives 2048 + 8294400 =
    // 8296448 bytes.
    SetField(header, kFileSize, kHeaderSize + 4 * info.width * info.height);
    pixio::SetTextField(header, kVersion, "V4.5");
    pixio::SetTextField(header, kCreator, "Quorvella");
    SetField(header, kOrientation, static_cast<uint32_t>(info.orientation));
    SetField(header, kChannelCount, kWrittenChannels);
    for (unsigned i = 0; i < kWrittenChannels; ++i) {
        uint8_t* channel = header + kFirstChannel + i * kChannelStride;
        SetField(channel, kDesignatorMetric, 0);
        // Records 0 to 2 are written red, green, blue with designators 1, 2 and 3, whatever order
        // the read found.
        SetField(channel, kDesignatorCode, i + 1);
        SetField(channel, kBitsPerSample, kSampleBits);
        SetField(channel, kPixelsPerLine, info.width);
        SetField(channel, kLinesPerImage, info.height);
    }
    SetField(header, kInterleave, 0);
    // The packing code written is the one the image was packed with, so the header matches the
    // justification of the words.
    SetField(header, kPacking, static_cast<uint32_t>(packMode));
    SetField(header, kDataSigned, 0);
    SetField(header, kLinePadding, 0);
    SetField(header, kChannelPadding, 0);
    return 1;
}

// Each operation hands this object to the shared Cineon and DPX template, which reaches the header
// and the private steps as a friend.
int TCINImage::Pack()
{
    return Steps::Pack(*this);
}

int TCINImage::Unpack(unsigned bitDepth, TCOLORMODEL model, int native, void* buffer, unsigned size)
{
    return Steps::Unpack(*this, bitDepth, model, native, buffer, size);
}

int TCINImage::PeekImageInfo(const char* path, int& nativeOrder)
{
    return Steps::PeekImageInfo(*this, path, nativeOrder);
}

int TCINImage::ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                         int toNative, TIMAGEINFO* description, TRECT* rect)
{
    return Steps::ReadImage(*this, path, nativeOrder, buffer, bufferSize, toNative, description,
                            rect);
}

int TCINImage::ReadMemFileImage(unsigned char* block, unsigned blockSize, int& nativeOrder,
                                int inPlace)
{
    return Steps::ReadMemFileImage(*this, block, blockSize, nativeOrder, inPlace);
}

int TCINImage::ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int unpack,
                                            void* buffer, unsigned bufferSize)
{
    return Steps::ReadGraphicCardFriendlyImage(*this, path, nativeOrder, unpack, buffer,
                                               bufferSize);
}

// The temporary folder is not used by the Cineon overlay read.
int TCINImage::ReadOverlay(void* block, int blockSize, TImage* target, const char* /*tempFolder*/,
                           int unpack)
{
    return Steps::ReadOverlay(*this, block, blockSize, target, unpack);
}

int TCINImage::WriteImage(const char* path, int nativeOrder)
{
    return Steps::WriteImage(*this, path, nativeOrder);
}

int TCINImage::ReadThumb(const char* path, unsigned& width, unsigned& height,
                         TIMAGEINFO& description)
{
    return PartialReads::ReadThumb(*this, path, width, height, description);
}

int TCINImage::GetPixelValueFromFile(const char* path, int x, int y, int& valueCount,
                                     unsigned* values, int& bitDepth)
{
    return PartialReads::GetPixelValueFromFile(*this, path, x, y, valueCount, values, bitDepth);
}

int TCINImage::ReadImageToRectBuffer(void* handle, int& nativeOrder, TIMAGEINFO& description,
                                     int destWidth, int rowCount, int firstRow,
                                     int destBitsPerPixel, void* destBuffer)
{
    return PartialReads::ReadImageToRectBuffer(*this, handle, nativeOrder, description, destWidth,
                                               rowCount, firstRow, destBitsPerPixel, destBuffer);
}

int TCINImage::ReadImageToRectBuffer(const char* path, int& nativeOrder, TIMAGEINFO& description,
                                     int destWidth, int rowCount, int firstRow,
                                     int destBitsPerPixel, void* destBuffer)
{
    return ReadImageToRectBufferFromPath(path, nativeOrder, description, destWidth, rowCount,
                                         firstRow, destBitsPerPixel, destBuffer);
}
