// DPX files: the header tables (main fields, image-element records, film and
// television fields), the header check and completion, the byte swap, the
// object's construction and copying, and the operations, which are the
// steps DPX shares with Cineon.
#include "TDPXImage.h"

#include <algorithm>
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
using Steps = pixio::PackedImageSteps<TDPXImage>;
using PartialReads = pixio::PackedPartialReads<TDPXImage>;

// File information, image information and orientation.
constexpr HeaderField kMagic{0, 4, false};  // set, not swapped, by ByteSwapHeader
// Each HeaderField gives an offset into the 2048-byte header, a width in bytes, and whether
// SwapFields reverses it. kVersion and the one-byte element fields are marked false because text
// and single bytes have no byte order; Finalize writes kVersion with SetTextField.
constexpr HeaderField kImageOffset{4, 4, true};
constexpr HeaderField kVersion{8, 8, false};
constexpr HeaderField kFileSize{16, 4, true};
constexpr HeaderField kDittoKey{20, 4, true};
constexpr HeaderField kGenericSize{24, 4, true};
constexpr HeaderField kIndustrySize{28, 4, true};
constexpr HeaderField kUserSize{32, 4, true};
constexpr HeaderField kEncryptionKey{660, 4, true};
constexpr HeaderField kOrientation{768, 2, true};
// ByteSwapHeader reads this count to bound the element records it swaps, and Initialize refuses
// any count above the eight records.
constexpr HeaderField kElementCount{770, 2, true};
// With kLinesPerElement this gives the image width and height. Initialize copies both into the
// description and Finalize writes them back from info.
constexpr HeaderField kPixelsPerLine{772, 4, true};
constexpr HeaderField kLinesPerElement{776, 4, true};
constexpr HeaderField kXOffset{1408, 4, true};
constexpr HeaderField kYOffset{1412, 4, true};
constexpr HeaderField kXCenter{1416, 4, true};
constexpr HeaderField kYCenter{1420, 4, true};
constexpr HeaderField kXOriginalSize{1424, 4, true};
constexpr HeaderField kYOriginalSize{1428, 4, true};
constexpr HeaderField kBorderLeft{1620, 2, true};
constexpr HeaderField kBorderRight{1622, 2, true};
constexpr HeaderField kBorderTop{1624, 2, true};
constexpr HeaderField kBorderBottom{1626, 2, true};
constexpr HeaderField kAspectHorizontal{1628, 4, true};
constexpr HeaderField kAspectVertical{1632, 4, true};

// These are the main-header fields one SwapFields pass visits. kMagic is listed but marked not to
// swap. Element records and industry fields have their own tables, so they are swapped only when
// present.
constexpr HeaderField kHeaderTable[] = {
    kMagic,        kImageOffset,   kVersion,         kFileSize,         kDittoKey,
    kGenericSize,  kIndustrySize,  kUserSize,        kEncryptionKey,    kOrientation,
    kElementCount, kPixelsPerLine, kLinesPerElement, kXOffset,          kYOffset,
    kXCenter,      kYCenter,       kXOriginalSize,   kYOriginalSize,    kBorderLeft,
    kBorderRight,  kBorderTop,     kBorderBottom,    kAspectHorizontal, kAspectVertical,
};

// The eight image-element records; offsets within one.
constexpr unsigned kElementRecords = 8;
// Element i starts at 780 + 72 × i. The eighth (i = 7) spans bytes 1284 to 1355, ending before
// kXOffset at 1408.
constexpr unsigned kFirstElement = 780;
constexpr unsigned kElementStride = 72;
// Offsets from here are relative to one element record, not to the header; ElementRecord supplies
// the base.
constexpr HeaderField kDataSign{0, 4, true};
constexpr HeaderField kLowData{4, 4, true};
constexpr HeaderField kLowQuantity{8, 4, true};
constexpr HeaderField kHighData{12, 4, true};
constexpr HeaderField kHighQuantity{16, 4, true};
constexpr HeaderField kDescriptor{20, 1, false};
constexpr HeaderField kTransfer{21, 1, false};
constexpr HeaderField kColorimetric{22, 1, false};
constexpr HeaderField kBitSize{23, 1, false};
constexpr HeaderField kPacking{24, 2, true};
constexpr HeaderField kEncoding{26, 2, true};
constexpr HeaderField kElementOffset{28, 4, true};
constexpr HeaderField kEndOfLinePadding{32, 4, true};
constexpr HeaderField kEndOfImagePadding{36, 4, true};

constexpr HeaderField kElementTable[] = {
    kDataSign,   kLowData,       kLowQuantity,      kHighData,          kHighQuantity,
    kDescriptor, kTransfer,      kColorimetric,     kBitSize,           kPacking,
    kEncoding,   kElementOffset, kEndOfLinePadding, kEndOfImagePadding,
};

// Film and television fields, present with an industry header.
constexpr HeaderField kFramePosition{1712, 4, true};
constexpr HeaderField kSequenceLength{1716, 4, true};
constexpr HeaderField kHeldCount{1720, 4, true};
constexpr HeaderField kFilmFrameRate{1724, 4, true};
constexpr HeaderField kShutterAngle{1728, 4, true};
constexpr HeaderField kTimeCode{1920, 4, true};
constexpr HeaderField kUserBits{1924, 4, true};
constexpr HeaderField kHorizontalSampleRate{1932, 4, true};
constexpr HeaderField kVerticalSampleRate{1936, 4, true};
constexpr HeaderField kTelevisionFrameRate{1940, 4, true};
constexpr HeaderField kTimeOffset{1944, 4, true};
constexpr HeaderField kGamma{1948, 4, true};
constexpr HeaderField kBlackLevel{1952, 4, true};
constexpr HeaderField kBlackGain{1956, 4, true};
constexpr HeaderField kBreakPoint{1960, 4, true};
constexpr HeaderField kWhiteLevel{1964, 4, true};
constexpr HeaderField kIntegrationTimes{1968, 4, true};

// Swapped only when the header's industry size is nonzero.
constexpr HeaderField kIndustryTable[] = {
    kFramePosition,      kSequenceLength,
    kHeldCount,          kFilmFrameRate,
    kShutterAngle,       kTimeCode,
    kUserBits,           kHorizontalSampleRate,
    kVerticalSampleRate, kTelevisionFrameRate,
    kTimeOffset,         kGamma,
    kBlackLevel,         kBlackGain,
    kBreakPoint,         kWhiteLevel,
    kIntegrationTimes,
};

// The magic read little-endian: "XPDS" (machine order) or "SDPX".
constexpr uint32_t kNativeMagic = 0x53445058;
// These are the same four bytes seen from the other order; Initialize accepts only these two magic
// values.
constexpr uint32_t kSwappedMagic = 0x58504453;
// Bits per sample of the packed words: three 10-bit samples fill 30 bits of each 32-bit word.
constexpr uint32_t kSampleBits = 10;
// Codes 0 to 7 are accepted, and OrientationOf folds 4 to 7 onto 0 to 3.
constexpr uint32_t kLargestOrientationCode = 7;
// 1664 + 384 = 2048, so a cleared header declares both parts and fills kHeaderSize exactly.
constexpr uint32_t kGenericHeaderBytes = 1664;
constexpr uint32_t kIndustryHeaderBytes = 384;
constexpr uint32_t kUnencrypted = 0xFFFFFFFF;
// What a written element declares: R, G, B, linear, filled words (method A),
// no run-length encoding.
constexpr uint32_t kDescriptorRgb = 50;
constexpr uint32_t kLinear = 2;
constexpr uint32_t kFilledMethodA = 1;

// The orientation codes swap the meaning of 1 and 2 against TORIENTATION
// (code 1 is right to left, 2 bottom to top); codes 4 to 7 are the
// transposed forms of 0 to 3 and read as those.
TORIENTATION OrientationOf(uint32_t code)
{
    // code & 3 keeps the low two bits, so code 6 reads as code 2 and gives OR_BOTTOMLEFT.
    constexpr TORIENTATION kByCode[] = {OR_TOPLEFT, OR_TOPRIGHT, OR_BOTTOMLEFT, OR_BOTTOMRIGHT};
    return kByCode[code & 3];
}

// Gives the code Finalize writes for an orientation. It returns false for any value outside
// OR_TOPLEFT to OR_BOTTOMRIGHT, which makes Finalize fail.
bool CodeOf(TORIENTATION orientation, uint32_t& code)
{
    constexpr uint32_t kCodes[] = {0, 2, 1, 3};
    if (orientation < OR_TOPLEFT || orientation > OR_BOTTOMRIGHT)
        return false;
    code = kCodes[orientation];
    return true;
}

// Callers keep element below kElementRecords: ByteSwapHeader by clamping, Initialize by refusing
// larger counts, Finalize by using only element 0.
uint8_t* ElementRecord(uint8_t* header, unsigned element)
{
    return header + kFirstElement + element * kElementStride;
}

}  // namespace

// Starts unpacked with a cleared header, so ByteSwapHeader and Finalize find the machine-order
// magic.
TDPXImage::TDPXImage() : TImage(), packed(0), lastOverlayBlock(nullptr)
{
    info.fileFormat = FF_DPX;
    ClearHeader();
}

TDPXImage::TDPXImage(TIMAGEINFO& description, float fill)
    : TImage(description, fill), packed(0), lastOverlayBlock(nullptr)
{
    info.fileFormat = FF_DPX;
    ClearHeader();
}

TDPXImage::TDPXImage(TIMAGEINFO& description, void* buffer)
    : TImage(description, buffer), packed(0), lastOverlayBlock(nullptr)
{
    info.fileFormat = FF_DPX;
    ClearHeader();
}

TDPXImage::TDPXImage(TImage* source) : TImage(source), packed(0), lastOverlayBlock(nullptr)
{
    info.fileFormat = FF_DPX;
    // Only a TDPXImage source has a header, packed state and layout to take. Any other source
    // leaves packed at 0 and gets a cleared header.
    const auto* same = dynamic_cast<const TDPXImage*>(source);
    if (!same) {
        ClearHeader();
        return;
    }
    std::memcpy(header, same->header, sizeof header);
    packed = same->packed;
    layout = same->layout;
    // The packed words are copied last, once packed and layout match the source.
    Steps::CopyPackedWords(*this, *same);
}

// lastOverlayBlock is copied as a pointer, so both objects refer to the same block afterwards.
TDPXImage::TDPXImage(const TDPXImage& other)
    : TImage(other), packed(other.packed), lastOverlayBlock(other.lastOverlayBlock),
      layout(other.layout)
{
    std::memcpy(header, other.header, sizeof header);
    Steps::CopyPackedWords(*this, other);
}

TDPXImage& TDPXImage::operator=(const TDPXImage& other)
{
    // Self-assignment returns early, since memcpy between overlapping regions, here the same
    // header, is not allowed by the language.
    if (this == &other)
        return *this;
    // The base part is assigned first, then the DPX state, in the same order as the copy
    // constructor.
    TImage::operator=(other);
    std::memcpy(header, other.header, sizeof header);
    packed = other.packed;
    lastOverlayBlock = other.lastOverlayBlock;
    layout = other.layout;
    Steps::CopyPackedWords(*this, other);
    return *this;
}

TDPXImage::~TDPXImage() = default;

unsigned TDPXImage::GetScanlineSize() const
{
    // A 10-bit image takes one 32-bit word per pixel, so a 1920-pixel row takes 7680 bytes.
    return info.bitDepth == 10 ? 4 * info.width : TImage::GetScanlineSize();
}

void TDPXImage::ClearHeader()
{
    // Zeroing first leaves every image field at 0, including the element count, so ByteSwapHeader
    // swaps no element records until Finalize sets one.
    std::memset(header, 0, sizeof header);
    SetField(header, kMagic, kNativeMagic);
    SetField(header, kGenericSize, kGenericHeaderBytes);
    // A nonzero industry size makes ByteSwapHeader also swap the film and television fields.
    SetField(header, kIndustrySize, kIndustryHeaderBytes);
    SetField(header, kEncryptionKey, kUnencrypted);
}

int TDPXImage::PackingCode() const
{
    // DPX holds one packed layout, so the state is just on or off.
    return packed ? pixio::kPackingLeft : -1;
}

void TDPXImage::SetPackedState(int packing)
{
    // Any code but -1 counts as packed. The code itself is not stored, because PackingCode can
    // only give kPackingLeft back.
    packed = packing != -1 ? 1 : 0;
}

uint64_t TDPXImage::DataOffset() const
{
    // Read as a plain number, so the header must already be in machine order.
    return GetField(header, kImageOffset);
}

void TDPXImage::ByteSwapHeader(int toNative)
{
    // native says the header is now in machine order. It decides whether the main fields are
    // swapped before or after the two counts are read.
    const uint32_t wanted = toNative ? kNativeMagic : kSwappedMagic;
    const bool native = GetField(header, kMagic) == kNativeMagic;
    if (GetField(header, kMagic) == wanted)
        return;
    // The element count and the industry size are read in machine order:
    // before the swap when leaving it, after swapping them when coming to it.
    if (!native)
        pixio::SwapFields(header, kHeaderTable);
    // Clamping to eight keeps the loop inside the header whatever the count holds; Initialize
    // refuses larger counts separately.
    const unsigned elements = std::min(GetField(header, kElementCount), kElementRecords);
    const bool industry = GetField(header, kIndustrySize) != 0;
    if (native)
        pixio::SwapFields(header, kHeaderTable);
    for (unsigned i = 0; i < elements; ++i)
        pixio::SwapFields(ElementRecord(header, i), kElementTable);
    if (industry)
        pixio::SwapFields(header, kIndustryTable);
    // kMagic is marked not to swap, so writing wanted last is what records the new order. A second
    // call in the same direction then returns at once.
    SetField(header, kMagic, wanted);
}

int TDPXImage::Initialize(int& nativeOrder)
{
    // Clears any earlier refusal reason; an unknown magic returns 0 without setting one.
    ClearRefusal();
    const uint32_t magic = GetField(header, kMagic);
    if (magic != kNativeMagic && magic != kSwappedMagic)
        return 0;
    // nativeOrder is 1 when the file was written in machine order, and the caller gets it back
    // through the reference.
    nativeOrder = magic == kNativeMagic ? 1 : 0;
    // From here every GetField reads machine-order values.
    ByteSwapHeader(1);
    const uint32_t elements = GetField(header, kElementCount);
    if (elements > kElementRecords)
        return Refuse(pixio::reasons::kTooManyElements);
    const uint32_t code = GetField(header, kOrientation);
    if (code > kLargestOrientationCode)
        return Refuse(pixio::reasons::kUnknownOrientation);
    // The pixels come from element 0; a header without elements is taken
    // as R, G, B words.
    bool words = true;
    // Element 0 is checked only when the header counts one, and layout keeps what Choose decided.
    if (elements > 0) {
        const uint8_t* element = ElementRecord(header, 0);
        const pixio::DpxElementFields fields = {
            GetField(element, kDataSign), GetField(element, kDescriptor),
            GetField(element, kBitSize), GetField(element, kPacking),
            GetField(element, kEncoding)};
        // Choose returns a reason string to refuse the element, or null to accept it. Its second
        // argument says the file's byte order differs from the machine's.
        if (const char* reason = layout.Choose(fields, nativeOrder == 0))
            return Refuse(reason);
        words = layout.IsPackedWords();
    }
    // Packed-word files are described as 10-bit R, G, B. Others take the depth and colour model
    // the layout decodes to.
    const TIMAGEINFO described = {GetField(header, kPixelsPerLine),
                                  GetField(header, kLinesPerElement),
                                  words ? kSampleBits : layout.DecodedDepth(),
                                  FF_DPX,
                                  IM_PIXEL,
                                  OrientationOf(code),
                                  words ? CM_RGB : layout.Model()};
    if (!Describe(described))
        return 0;
    // Set only after Describe succeeds, so a failed Initialize leaves packed unchanged.
    packed = words ? 1 : 0;
    return 1;
}

int TDPXImage::Finalize()
{
    uint32_t code = 0;
    // Only a packed image whose orientation has a code can be finalized.
    if (!packed || !CodeOf(info.orientation, code))
        return 0;
    // Brings the header to machine order so the values below are written in it; a cleared header
    // is already there.
    ByteSwapHeader(1);
    // The pixels start right after the full 2048-byte header.
    SetField(header, kImageOffset, kHeaderSize);
    pixio::SetTextField(header, kVersion, "V1.0");
    // The file size is the header plus one word per pixel: 1920 × 1080 gives 2048 + 8294400 =
    // 8296448 bytes.
    SetField(header, kFileSize, kHeaderSize + 4 * info.width * info.height);
    SetField(header, kOrientation, code);
    SetField(header, kPixelsPerLine, info.width);
    SetField(header, kLinesPerElement, info.height);
    // Exactly one element is declared, so element 0 describes all the pixels.
    SetField(header, kElementCount, 1);
    uint8_t* element = ElementRecord(header, 0);
    SetField(element, kDataSign, 0);
    SetField(element, kDescriptor, kDescriptorRgb);
    SetField(element, kTransfer, kLinear);
    SetField(element, kColorimetric, kLinear);
    SetField(element, kBitSize, kSampleBits);
    SetField(element, kPacking, kFilledMethodA);
    SetField(element, kEncoding, 0);
    // Element 0's data starts where the image does.
    SetField(element, kElementOffset, GetField(header, kImageOffset));
    return 1;
}

int TDPXImage::Pack()
{
    // Pack, Unpack and the reads and writes below hand the object to the shared packed steps,
    // which reach the private members as friends.
    return Steps::Pack(*this);
}

int TDPXImage::Unpack(unsigned bitDepth, TCOLORMODEL model, int native, void* buffer, unsigned size)
{
    return Steps::Unpack(*this, bitDepth, model, native, buffer, size);
}

int TDPXImage::PeekImageInfo(const char* path, int& nativeOrder)
{
    return Steps::PeekImageInfo(*this, path, nativeOrder);
}

int TDPXImage::ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                         int toNative, TIMAGEINFO* description, TRECT* rect)
{
    return Steps::ReadImage(*this, path, nativeOrder, buffer, bufferSize, toNative, description,
                            rect);
}

int TDPXImage::ReadMemFileImage(unsigned char* block, unsigned blockSize, int& nativeOrder,
                                int inPlace)
{
    return Steps::ReadMemFileImage(*this, block, blockSize, nativeOrder, inPlace);
}

int TDPXImage::ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int unpack,
                                            void* buffer, unsigned bufferSize)
{
    return Steps::ReadGraphicCardFriendlyImage(*this, path, nativeOrder, unpack, buffer,
                                               bufferSize);
}

// tempFolder is not passed on; the packed steps take only the block, the target and the unpack
// flag.
int TDPXImage::ReadOverlay(void* block, int blockSize, TImage* target, const char* /*tempFolder*/,
                           int unpack)
{
    return Steps::ReadOverlay(*this, block, blockSize, target, unpack);
}

int TDPXImage::WriteImage(const char* path, int nativeOrder)
{
    return Steps::WriteImage(*this, path, nativeOrder);
}

int TDPXImage::ReadThumb(const char* path, unsigned& width, unsigned& height,
                         TIMAGEINFO& description)
{
    // Thumbnails and pixel probes go through the partial-read steps.
    return PartialReads::ReadThumb(*this, path, width, height, description);
}

int TDPXImage::GetPixelValueFromFile(const char* path, int x, int y, int& valueCount,
                                     unsigned* values, int& bitDepth)
{
    return PartialReads::GetPixelValueFromFile(*this, path, x, y, valueCount, values, bitDepth);
}

int TDPXImage::ReadImageToRectBuffer(void* handle, int& nativeOrder, TIMAGEINFO& description,
                                     int destWidth, int rowCount, int firstRow,
                                     int destBitsPerPixel, void* destBuffer)
{
    return PartialReads::ReadImageToRectBuffer(*this, handle, nativeOrder, description, destWidth,
                                               rowCount, firstRow, destBitsPerPixel, destBuffer);
}

int TDPXImage::ReadImageToRectBuffer(const char* path, int& nativeOrder, TIMAGEINFO& description,
                                     int destWidth, int rowCount, int firstRow,
                                     int destBitsPerPixel, void* destBuffer)
{
    // The path form does not use the partial-read steps; it passes the same arguments to
    // ReadImageToRectBufferFromPath.
    return ReadImageToRectBufferFromPath(path, nativeOrder, description, destWidth, rowCount,
                                         firstRow, destBitsPerPixel, destBuffer);
}
