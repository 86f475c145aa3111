// YUV frames: the size table, the YUV type chosen by the path, reads from a
// file or a memory block, single pixels and the writer. The pixel
// conversions are in TYUVImageConvert.cpp.
#include "TYUVImage.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "InputFile.h"
#include "OutputFile.h"
#include "PixelMemory.h"
#include "SizeGuard.h"
#include "VideoFrame.h"

namespace {

// A YUV frame packs two pixels into four bytes, so one pixel costs two bytes and a pixel pair is
// read as four.
constexpr unsigned kYuvBytesPerPixel = 2;
// Held frames are 8-bit BGRA, four bytes per pixel; WriteImage accepts no other layout.
constexpr unsigned kPixelBytes = 4;

struct FrameSize {
    unsigned width, height;
};

// Standard frame sizes, largest frame first.
constexpr FrameSize kFrameSizes[] = {
    {4096, 2160}, {2048, 1080}, {1920, 1080}, {1600, 1200}, {1440, 1152}, {1440, 1080},
    {1400, 1050}, {1440, 972},  {1440, 960},  {1280, 1024}, {1280, 720},  {1440, 576},
    {1024, 768},  {1440, 486},  {1440, 480},  {800, 600},   {768, 576},   {720, 576},
    {768, 486},   {768, 480},   {720, 486},   {720, 480},   {640, 480},
};

// A path whose last four characters are "yuy2", in any case, holds YUY2
// pairs; every other path UYVY pairs.
TY_YUVTYPE TypeOfPath(const char* path)
{
    // A null path is read as empty, which is too short and so gives UYVY.
    const std::string_view text(path ? path : "");
    if (text.size() < 4)
        return YUV_UYVY;
    // "clip.YUY2" ends in "YUY2", which lowers to "yuy2" and selects YUY2; "clip.yuv" fails at its
    // first character and gives UYVY.
    const std::string_view ending = text.substr(text.size() - 4);
    constexpr std::string_view kYuy2 = "yuy2";
    for (size_t i = 0; i < 4; ++i) {
        const char c = ending[i];
        // Only ASCII capitals are lowered; any other byte is compared as it stands.
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kYuy2[i])
            return YUV_UYVY;
    }
    return YUV_YUY2;
}

}  // namespace

// Only this constructor sets a top-left orientation; the others keep whatever the description or
// source image gave.
TYUVImage::TYUVImage() : TImage(), yuvType(YUV_UYVY)
{
    info.fileFormat = FF_YUV;
    info.orientation = OR_TOPLEFT;
}

TYUVImage::TYUVImage(TIMAGEINFO& description, float fill)
    : TImage(description, fill), yuvType(YUV_UYVY)
{
    info.fileFormat = FF_YUV;
}

TYUVImage::TYUVImage(TIMAGEINFO& description, void* buffer)
    : TImage(description, buffer), yuvType(YUV_UYVY)
{
    info.fileFormat = FF_YUV;
}

// The YUV type is inherited only from another TYUVImage; any other source leaves it UYVY.
TYUVImage::TYUVImage(TImage* source) : TImage(source), yuvType(YUV_UYVY)
{
    info.fileFormat = FF_YUV;
    if (const auto* same = dynamic_cast<const TYUVImage*>(source))
        yuvType = same->yuvType;
}

TYUVImage::TYUVImage(const TYUVImage& other) = default;
TYUVImage& TYUVImage::operator=(const TYUVImage& other) = default;
TYUVImage::~TYUVImage() = default;

// Takes the first table entry whose frame fits the byte count, which is the largest because the
// table is ordered by area. For example, 1,000,000 bytes rejects 1024×768 (1,572,864) and 1440×480
// (1,382,400) and picks 800×600 (960,000); surplus bytes are ignored. Anything under 614,400
// leaves 0×0.
void TYUVImage::YUVImageSize(uint64_t byteCount, unsigned& width, unsigned& height)
{
    width = 0;
    height = 0;
    for (const FrameSize& size : kFrameSizes) {
        if (uint64_t{size.width} * size.height * kYuvBytesPerPixel <= byteCount) {
            width = size.width;
            height = size.height;
            return;
        }
    }
}

// Fails when the byte count is below the smallest frame in the table.
bool TYUVImage::DescribeFrame(uint64_t byteCount)
{
    unsigned width = 0, height = 0;
    YUVImageSize(byteCount, width, height);
    if (width == 0)
        return false;
    return Describe(pixio::VideoFrameInfo(width, height, FF_YUV));
}

// Sets yuvType from the path as well as the size from the file's length, so a later read uses the
// type that the path names.
int TYUVImage::PeekImageInfo(const char* path, int& nativeOrder)
{
    nativeOrder = 1;
    yuvType = TypeOfPath(path);
    uint64_t length = 0;
    return pixio::InputFile::LengthOf(path, length) && DescribeFrame(length) ? 1 : 0;
}

int TYUVImage::ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                         int /*toNative*/, TIMAGEINFO* description, TRECT* rect)
{
    if (description || rect || !PeekImageInfo(path, nativeOrder))
        return 0;
    // Only the first frameBytes of the file are read; any surplus beyond the chosen table size is
    // left unread.
    const uint64_t frameBytes = uint64_t{info.width} * info.height * kYuvBytesPerPixel;
    const unsigned bytes = GetBufferByteSize();
    ClearImageBuffer();
    pixio::InputFile file;
    if (!AcquireReadBuffer(buffer, bufferSize, bytes) || !file.Open(path))
        return FailWithoutBuffer();
    file.ExpectSequential();
    pixio::ScratchBlock frame = pixio::AllocateScratch(frameBytes);
    if (!frame || !file.Read(frame.get(), frameBytes))
        return FailWithoutBuffer();
    // The whole frame becomes BGRA pixels of the same size in the held buffer.
    ConvertYUVtoBGRA(frame.get(), info.width, info.height, buffer8, info.width, info.height);
    return 1;
}

// The frame size comes from blockSize alone; the block is converted where it lies, without a copy.
int TYUVImage::ReadMemFileImage(unsigned char* block, unsigned blockSize, int& nativeOrder,
                                int /*inPlace*/)
{
    nativeOrder = 1;
    if (!block || !DescribeFrame(blockSize))
        return 0;
    ClearImageBuffer();
    if (!AcquireReadBuffer(nullptr, 0, GetBufferByteSize()))
        return FailWithoutBuffer();
    ConvertYUVtoBGRA(block, info.width, info.height, buffer8, info.width, info.height);
    return 1;
}

int TYUVImage::ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& description)
{
    return ReadThumbThroughResize(path, width, height, description);
}

int TYUVImage::ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int /*unpack*/,
                                            void* buffer, unsigned bufferSize)
{
    return ReadGraphicCardFriendlyImageByConversion(path, nativeOrder, buffer, bufferSize);
}

// Rectangle reads are not supported for YUV; both overloads return 0.
int TYUVImage::ReadImageToRectBuffer(void*, int&, TIMAGEINFO&, int, int, int, int, void*)
{
    return 0;
}

int TYUVImage::ReadImageToRectBuffer(const char*, int&, TIMAGEINFO&, int, int, int, int, void*)
{
    return 0;
}

// Converts a YUV block into the target's own buffer after relaying the target out as 8-bit,
// top-left BGRA. blockSize 0 passes the first check but fits no frame, so it returns 0.
int TYUVImage::ReadOverlay(void* block, int blockSize, TImage* target, const char* /*tempFolder*/,
                           int /*option*/)
{
    if (!block || blockSize < 0 || !target)
        return 0;
    unsigned width = 0, height = 0;
    YUVImageSize(static_cast<unsigned>(blockSize), width, height);
    if (width == 0)
        return 0;
    // The target's buffer holds what its old layout needed; the rows are
    // bounded by that capacity.
    const uint64_t capacity = target->GetBufferByteSize();
    TIMAGEINFO layout;
    target->GetImageInfo(layout);
    layout.bitDepth = 8;
    layout.intlMode = IM_PIXEL;
    layout.orientation = OR_TOPLEFT;
    layout.colorModel = CM_BGRA;
    target->SetImageInfo(layout);
    auto* dest = static_cast<uint8_t*>(target->GetImageBuffer());
    if (!dest)
        return 0;
    const uint64_t destStride = uint64_t{kPixelBytes} * layout.width;
    // Rows are capped by the target's old capacity: a target 800 wide holding 1,920,000 bytes has
    // a 3,200-byte stride and takes 600 rows. A zero width gives zero rows instead of a division
    // by zero.
    const unsigned rows = destStride == 0 ? 0u
                                          : static_cast<unsigned>(std::min<uint64_t>(
                                                layout.height, capacity / destStride));
    // The source frame's size and the target's width and row count are passed separately.
    ConvertYUVtoBGRA(static_cast<const uint8_t*>(block), width, height, dest, layout.width, rows);
    return 1;
}

// Reads only the four-byte pair that holds the pixel and converts it as a 2×1 frame. It returns B,
// G and R, each 8-bit value repeated into 32 bits, so 0x80 becomes 0x80808080.
int TYUVImage::GetPixelValueFromFile(const char* path, int x, int y, int& valueCount,
                                     unsigned* values, int& bitDepth)
{
    if (!ClearPixelValues(valueCount, values))
        return 0;
    int nativeOrder = 1;
    if (!PeekImageInfo(path, nativeOrder) || !AcceptPixelRequest(x, y, valueCount, 3, bitDepth, 8))
        return 0;
    // The pair holding pixel n, converted as a frame of two pixels.
    const uint64_t n = uint64_t{info.width} * static_cast<unsigned>(y) + static_cast<unsigned>(x);
    uint8_t pair[2 * kYuvBytesPerPixel];
    pixio::InputFile file;
    if (!file.Open(path) || !file.ReadAt((n - n % 2) * kYuvBytesPerPixel, pair, sizeof pair))
        return 0;
    uint8_t pixels[2 * kPixelBytes];
    ConvertYUVtoBGRA(pair, 2, 1, pixels, 2, 1);
    const uint8_t* pixel = pixels + (n % 2) * kPixelBytes;
    for (unsigned c = 0; c < 3; ++c)
        values[c] = pixel[c] * 0x01010101u;
    return 1;
}

// Writes only 8-bit, pixel-interleaved four-channel images. The YUV type is taken from the target
// path, the frame is converted into scratch memory, and the file is created, written and committed
// in one pass.
int TYUVImage::WriteImage(const char* path, int /*option*/)
{
    if (!path || !*path || !IsValid())
        return 0;
    if (info.bitDepth != 8 || info.intlMode != IM_PIXEL || GetChannelNumber() != kPixelBytes)
        return 0;
    yuvType = TypeOfPath(path);
    const uint64_t frameBytes = uint64_t{info.width} * info.height * kYuvBytesPerPixel;
    pixio::ScratchBlock frame = pixio::AllocateScratch(frameBytes);
    if (!frame)
        return 0;
    std::memset(frame.get(), 0, frameBytes);
    ConvertBGRAtoYUV(frame.get(), info.width, info.height, buffer8, info.width, info.height);
    pixio::OutputFile file;
    return file.Create(path) && file.Write(frame.get(), frameBytes) && file.Commit() ? 1 : 0;
}
