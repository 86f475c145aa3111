// Raw frames: the size rule, reads from a file or a memory block, single
// pixels and the writer.
#include "TRAWImage.h"

#include <cstring>

#include "InputFile.h"
#include "OutputFile.h"
#include "SizeGuard.h"
#include "VideoFrame.h"

namespace {

// Every frame has 4 bytes per pixel, which fixes both the size rule and the pixel offsets read by
// GetPixelValueFromFile.
constexpr unsigned kBytesPerPixel = 4;
// Tried in ascending order, and the first that fits is taken.
constexpr unsigned kCandidateWidths[] = {512,  640,  720,  800,  1024, 1280,
                                         1400, 1440, 1600, 1920, 2048, 4096};

}  // namespace

TRAWImage::TRAWImage() : TImage()
{
    info.fileFormat = FF_RAW;
    info.orientation = OR_TOPLEFT;
}

TRAWImage::TRAWImage(TIMAGEINFO& description, float fill) : TImage(description, fill)
{
    info.fileFormat = FF_RAW;
}

TRAWImage::TRAWImage(TIMAGEINFO& description, void* buffer) : TImage(description, buffer)
{
    info.fileFormat = FF_RAW;
}

TRAWImage::TRAWImage(TImage* source) : TImage(source)
{
    info.fileFormat = FF_RAW;
}

TRAWImage::TRAWImage(const TRAWImage& other) = default;
TRAWImage& TRAWImage::operator=(const TRAWImage& other) = default;
TRAWImage::~TRAWImage() = default;

void TRAWImage::RAWImageSize(uint64_t byteCount, unsigned& width, unsigned& height)
{
    width = 0;
    height = 0;
    if (byteCount % kBytesPerPixel != 0)
        return;
    const uint64_t pixels = byteCount / kBytesPerPixel;
    for (unsigned candidate : kCandidateWidths) {
        // A 640 x 480 frame has 1228800 bytes, 307200 pixels; 512 divides that but leaves 600
        // rows, more than 512, so 640 is taken with height 480.
        if (pixels % candidate == 0 && pixels / candidate <= candidate) {
            width = candidate;
            height = static_cast<unsigned>(pixels / candidate);
            return;
        }
    }
}

bool TRAWImage::DescribeFrame(uint64_t byteCount)
{
    unsigned width = 0, height = 0;
    RAWImageSize(byteCount, width, height);
    if (width == 0 || height == 0)
        return false;
    return Describe(pixio::VideoFrameInfo(width, height, FF_RAW));
}

int TRAWImage::PeekImageInfo(const char* path, int& nativeOrder)
{
    nativeOrder = 1;
    uint64_t length = 0;
    // Only the file's length is consulted; no pixel bytes are read.
    return pixio::InputFile::LengthOf(path, length) && DescribeFrame(length) ? 1 : 0;
}

int TRAWImage::ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                         int /*toNative*/, TIMAGEINFO* description, TRECT* rect)
{
    // The peek checks the length and sets the description that the buffer size below is computed
    // from.
    if (description || rect || !PeekImageInfo(path, nativeOrder))
        return 0;
    uint64_t bytes = 0;
    if (!pixio::PixelBufferBytes({GetScanlineSize(), info.height}, bytes))
        return 0;
    ClearImageBuffer();
    pixio::InputFile file;
    if (!AcquireReadBuffer(buffer, bufferSize, bytes) || !file.Open(path))
        return FailWithoutBuffer();
    file.ExpectSequential();
    // The read starts at the file's first byte, as there is no header to skip.
    return file.Read(buffer8, bytes) ? 1 : FailWithoutBuffer();
}

int TRAWImage::ReadMemFileImage(unsigned char* block, unsigned blockSize, int& nativeOrder,
                                int inPlace)
{
    nativeOrder = 1;
    if (!block || !DescribeFrame(blockSize))
        return 0;
    // The byte count is taken from the new description before the old buffer is cleared.
    const unsigned bytes = GetBufferByteSize();
    ClearImageBuffer();
    // inPlace makes the caller's block the image's buffer instead of copying it.
    if (inPlace) {
        InstallBuffer(block, 1);
        return 1;
    }
    if (!AcquireReadBuffer(nullptr, 0, bytes))
        return FailWithoutBuffer();
    std::memcpy(buffer8, block, bytes);
    return 1;
}

int TRAWImage::ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& description)
{
    return ReadThumbThroughResize(path, width, height, description);
}

int TRAWImage::ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int /*unpack*/,
                                            void* buffer, unsigned bufferSize)
{
    return ReadGraphicCardFriendlyImageByConversion(path, nativeOrder, buffer, bufferSize);
}

// Row-range reads are not offered for raw frames: both forms return 0.
int TRAWImage::ReadImageToRectBuffer(void*, int&, TIMAGEINFO&, int, int, int, int, void*)
{
    return 0;
}

int TRAWImage::ReadImageToRectBuffer(const char*, int&, TIMAGEINFO&, int, int, int, int, void*)
{
    return 0;
}

int TRAWImage::ReadOverlay(void* block, int blockSize, TImage* target, const char* /*tempFolder*/,
                           int /*option*/)
{
    return ReadOverlayThroughMemFile(block, blockSize, target);
}

int TRAWImage::GetPixelValueFromFile(const char* path, int x, int y, int& valueCount,
                                     unsigned* values, int& bitDepth)
{
    if (!ClearPixelValues(valueCount, values))
        return 0;
    int nativeOrder = 1;
    if (!PeekImageInfo(path, nativeOrder) ||
        !AcceptPixelRequest(x, y, valueCount, kBytesPerPixel, bitDepth, 8))
        return 0;
    // Only the wanted pixel is read, at its own offset: in a 640-wide frame, x 3, y 2 is pixel
    // 1283 at byte 5132.
    const uint64_t pixel = uint64_t{info.width} * static_cast<unsigned>(y) + static_cast<unsigned>(x);
    uint8_t samples[kBytesPerPixel];
    pixio::InputFile file;
    if (!file.Open(path) || !file.ReadAt(pixel * kBytesPerPixel, samples, kBytesPerPixel))
        return 0;
    for (unsigned c = 0; c < kBytesPerPixel; ++c)
        values[c] = samples[c] * 0x01010101u;
    return 1;
}

int TRAWImage::WriteImage(const char* path, int /*option*/)
{
    if (!path || !*path || !buffer8)
        return 0;
    pixio::OutputFile file;
    // No header is written, so a reader recovers the size from the byte count through RAWImageSize
    // alone.
    return file.Create(path) && file.Write(buffer8, GetBufferByteSize()) && file.Commit() ? 1 : 0;
}
