// The image object: construction, copying, comparison, accessors and buffer
// ownership. The file operations of the base class do nothing.
#include "TImage.h"

#include <algorithm>
#include <cstring>

#include "Numeric.h"
#include "PixelMemory.h"
#include "SizeGuard.h"

namespace {

// A zero width and height keep IsValid false until a header is described. CM_NONE gives zero
// channels, so every size is 0 until a colour model is set.
constexpr TIMAGEINFO kDefaultInfo = {0, 0, 8, FF_NONE, IM_PIXEL, OR_BOTTOMLEFT, CM_NONE};

// CM_NONE and any model not listed count 0 channels. This makes scanline and buffer sizes 0, and
// ChangeInterleaveMode refuses such an image.
unsigned ChannelsOf(TCOLORMODEL model)
{
    switch (model) {
    case CM_GRAY:
        return 1;
    case CM_RGB:
    case CM_BGR:
    case CM_OTHER3:
        return 3;
    case CM_RGBA:
    case CM_ARGB:
    case CM_ABGR:
    case CM_BGRA:
        return 4;
    default:
        return 0;
    }
}

}  // namespace

TImage::TImage() : info(kDefaultInfo), buffer8(nullptr), buffer16(nullptr), external(0) {}

// Inside this constructor GetScanlineSize still resolves to the base rule, since the object is
// only a TImage yet. That is why a format class with its own row rule must fill again.
TImage::TImage(TIMAGEINFO& description, float fill)
    : info(description), buffer8(nullptr), buffer16(nullptr), external(0)
{
    info.fileFormat = FF_NONE;
    AllocateFilledBuffer(fill);
}

// The caller's buffer is marked external, so this image never frees it. A depth other than 8 or 16
// leaves both pointers null.
TImage::TImage(TIMAGEINFO& description, void* buffer)
    : info(description), buffer8(nullptr), buffer16(nullptr), external(1)
{
    info.fileFormat = FF_NONE;
    if (info.bitDepth == 8)
        buffer8 = static_cast<uint8_t*>(buffer);
    else if (info.bitDepth == 16)
        buffer16 = static_cast<uint16_t*>(buffer);
}

// A null source gives a default image. Unlike the copy constructor, this form clears the file
// format.
TImage::TImage(TImage* source) : TImage()
{
    if (!source)
        return;
    info = source->info;
    info.fileFormat = FF_NONE;
    CopyPixelsFrom(*source);
}

TImage::TImage(const TImage& other) : TImage()
{
    info = other.info;
    CopyPixelsFrom(other);
}

TImage& TImage::operator=(const TImage& other)
{
    // Without this test, ClearImageBuffer would free the very pixels about to be copied. The
    // refusal reason of this object is kept, not taken from the other.
    if (this == &other)
        return *this;
    ClearImageBuffer();
    info = other.info;
    external = 0;
    CopyPixelsFrom(other);
    return *this;
}

TImage::~TImage()
{
    ClearImageBuffer();
}

// Allocates an owned copy of the source's pixels (its own buffer size rule);
// depths other than 8 and 16, a missing source buffer or a failed allocation
// leave this image without buffer.
void TImage::CopyPixelsFrom(const TImage& source)
{
    external = 0;
    // The size comes from the source's own scanline rule, so padding of a format class is copied
    // too. An image of depth 10 gets no buffer here.
    const unsigned bytes = source.GetBufferByteSize();
    if (info.bitDepth == 8 && source.buffer8) {
        buffer8 = static_cast<uint8_t*>(pixio::AllocatePixels(bytes));
        if (buffer8)
            std::memcpy(buffer8, source.buffer8, bytes);
    } else if (info.bitDepth == 16 && source.buffer16) {
        // An odd byte count loses its last byte, because the 16-bit buffer holds whole samples
        // only; for example, 7 bytes become 6.
        const unsigned even = bytes & ~1u;
        buffer16 = static_cast<uint16_t*>(pixio::AllocatePixels(even));
        if (buffer16)
            std::memcpy(buffer16, source.buffer16, even);
    }
}

void TImage::AllocateFilledBuffer(float fill)
{
    const unsigned bytes = GetBufferByteSize();
    if (bytes == 0)
        return;
    if (info.bitDepth == 8) {
        // The fill is scaled and rounded. For example, fill 0.5 gives 0.5 × 255 + 0.5 = 128.0,
        // which truncates to 128.
        const int64_t value = pixio::TruncateToInt64(fill * 255.0 + 0.5);
        buffer8 = static_cast<uint8_t*>(pixio::AllocatePixels(bytes));
        if (buffer8)
            std::memset(buffer8, static_cast<uint8_t>(value), bytes);
    } else if (info.bitDepth == 16) {
        const int64_t value = pixio::TruncateToInt64(fill * 65535.0 + 0.5);
        const unsigned samples = bytes / 2;
        buffer16 = static_cast<uint16_t*>(pixio::AllocatePixels(samples * 2u));
        if (buffer16)
            std::fill_n(buffer16, samples, static_cast<uint16_t>(value));
    }
}

int TImage::IsValid() const
{
    // Exactly one of the two pointers may be set.
    const bool oneBuffer = (buffer8 != nullptr) != (buffer16 != nullptr);
    const bool depthOk = info.bitDepth == 8 || info.bitDepth == 16;
    const bool modeOk = info.intlMode == IM_PLANAR || info.intlMode == IM_PIXEL;
    return info.width != 0 && info.height != 0 && depthOk && oneBuffer && modeOk;
}

namespace {

// Sizes are worked out in 64 bits; one that the 32-bit sizes of the image
// model cannot express is 0, the size of an image without pixels.
unsigned ModelSize(uint64_t bytes)
{
    // For example, 70000 × 70000 × 1 byte exceeds UINT32_MAX and yields 0, so AllocateFilledBuffer
    // leaves the image without pixels.
    return bytes <= UINT32_MAX ? static_cast<unsigned>(bytes) : 0u;
}

}  // namespace

unsigned TImage::GetScanlineSize() const
{
    // A planar scanline holds one channel. For example, 8-bit RGB 10 pixels wide gives 30 bytes
    // per row when pixel-interleaved. When planar it gives 10 bytes per row, and the buffer size
    // multiplies by 3 planes and the height.
    const uint64_t channels = info.intlMode == IM_PLANAR ? 1 : GetChannelNumber();
    return ModelSize(channels * info.bitDepth * info.width / 8);
}

unsigned TImage::GetBufferByteSize() const
{
    const uint64_t planes = info.intlMode == IM_PLANAR ? GetChannelNumber() : 1;
    return ModelSize(uint64_t{GetScanlineSize()} * planes * info.height);
}

unsigned TImage::GetChannelNumber(TCOLORMODEL* model) const
{
    return ChannelsOf(model ? *model : info.colorModel);
}

void* TImage::GetImageBuffer() const
{
    // Depth 10 shares the 8-bit pointer, matching InstallBuffer.
    if (info.bitDepth == 8 || info.bitDepth == 10)
        return buffer8;
    return buffer16;
}

void TImage::SetBuffer(void* buffer, bool isExternal)
{
    // An owned buffer is freed only when it differs from the new one, so passing the current
    // buffer keeps it. Both pointers are checked because either may hold the old buffer.
    if (info.bitDepth == 8) {
        if (!external && buffer8 != buffer)
            pixio::FreePixels(buffer8);
        if (!external && buffer16 != buffer)
            pixio::FreePixels(buffer16);
        buffer8 = static_cast<uint8_t*>(buffer);
        buffer16 = nullptr;
    } else if (info.bitDepth == 16) {
        if (!external && buffer16 != buffer)
            pixio::FreePixels(buffer16);
        if (!external && buffer8 != buffer)
            pixio::FreePixels(buffer8);
        buffer16 = static_cast<uint16_t*>(buffer);
        buffer8 = nullptr;
    }
    external = isExternal ? 1 : 0;
}

void TImage::ClearImageBuffer()
{
    // A caller's buffer is only forgotten. Nulling both pointers makes a second call, such as the
    // destructor's, free nothing twice.
    if (!external) {
        pixio::FreePixels(buffer8);
        pixio::FreePixels(buffer16);
    }
    buffer8 = nullptr;
    buffer16 = nullptr;
}

void TImage::InstallBuffer(void* buffer, int isExternal)
{
    if (info.bitDepth == 16)
        buffer16 = static_cast<uint16_t*>(buffer);
    else
        buffer8 = static_cast<uint8_t*>(buffer);
    // The other pointer is left as it is, so callers release the old buffer first; otherwise
    // IsValid would see two buffers.
    external = isExternal;
}

bool TImage::Describe(const TIMAGEINFO& described)
{
    // The limits are checked before anything changes. A description equal to the current one keeps
    // the buffer, so a reused object can read into it again.
    if (!pixio::WithinImageLimits(described.width, described.height))
        return false;
    if (!(described == info))
        ClearImageBuffer();
    info = described;
    return true;
}

int TImage::FailWithoutBuffer()
{
    // It returns 0 so that a read can end with return FailWithoutBuffer().
    ClearImageBuffer();
    return 0;
}

bool TImage::AcquireReadBuffer(void* buffer, unsigned bufferSize, uint64_t bytes)
{
    if (buffer) {
        // The ownership flag is set before the size check, so a refusal also leaves the image
        // marked as owning nothing.
        external = 1;
        if (bufferSize < bytes)
            return false;
        InstallBuffer(buffer, 1);
        return true;
    }
    void* owned = pixio::AllocatePixels(bytes);
    if (!owned)
        return false;
    InstallBuffer(owned, 0);
    return true;
}

bool TImage::CompleteThumbSize(unsigned fileWidth, unsigned fileHeight, unsigned& width,
                               unsigned& height)
{
    // For example, a file of 800×600 with a wanted width of 200 and height of 0 gives height 600 ×
    // 200 / 800 = 150. The 64-bit product keeps large sides from overflowing.
    if ((width == 0 && height == 0) || fileWidth == 0 || fileHeight == 0)
        return false;
    if (height == 0)
        height = static_cast<unsigned>(uint64_t{fileHeight} * width / fileWidth);
    else if (width == 0)
        width = static_cast<unsigned>(uint64_t{height} * fileWidth / fileHeight);
    return true;
}

int TImage::operator==(const TImage& other) const
{
    // An invalid image is never equal, even to itself.
    if (!IsValid() || !other.IsValid())
        return 0;
    if (!(info == other.info))
        return 0;
    const void* mine = buffer8 ? static_cast<const void*>(buffer8) : buffer16;
    const void* theirs = other.GetImageBuffer();
    // Two images sharing one buffer are equal without any bytes being compared.
    if (mine == theirs)
        return 1;
    const unsigned bytes = GetBufferByteSize();
    // The other buffer must hold at least this image's byte count; only that many bytes are
    // compared.
    if (!theirs || other.GetBufferByteSize() < bytes)
        return 0;
    return std::memcmp(mine, theirs, bytes) == 0 ? 1 : 0;
}

int TImage::ChangeImageInfo(TIMAGEINFO& target)
{
    // The steps run in order and stop at the first failure, so a failed model change leaves the
    // new bit depth in place. The fixed grey weights sum to 1.0 and become the integer weights 57,
    // 180 and 18, which sum to 255.
    if (!ChangeBitDepth(target.bitDepth, 0))
        return 0;
    if (!ChangeColorModel(target.colorModel, 0.222f, 0.707f, 0.071f))
        return 0;
    return ChangeInterleaveMode(target.intlMode);
}

int TImage::GetPixelValueFromFile(const char*, int, int, int& valueCount, unsigned* values,
                                  int& bitDepth)
{
    // Values are cleared only for a non-null array and a positive count; both counts end at 0.
    if (values && valueCount > 0)
        std::fill_n(values, valueCount, 0u);
    valueCount = 0;
    bitDepth = 0;
    return 0;
}

// Like the other file operations below, the base version fails with 0 and reads nothing.
int TImage::PeekImageInfo(const char*, int&)
{
    return 0;
}

int TImage::ReadThumb(const char*, unsigned&, unsigned&, TIMAGEINFO&)
{
    return 0;
}

int TImage::ReadImage(const char*, int&, void*, unsigned, int, TIMAGEINFO*, TRECT*)
{
    return 0;
}

int TImage::ReadMemFileImage(unsigned char*, unsigned, int&, int)
{
    return 0;
}

int TImage::ReadGraphicCardFriendlyImage(const char*, int&, int, void*, unsigned)
{
    return 0;
}

int TImage::ReadImageToRectBuffer(void*, int&, TIMAGEINFO&, int, int, int, int, void*)
{
    return 0;
}

int TImage::ReadImageToRectBuffer(const char*, int&, TIMAGEINFO&, int, int, int, int, void*)
{
    return 0;
}

int TImage::ReadOverlay(void*, int, TImage*, const char*, int)
{
    return 0;
}

// Writing also fails on the base class, without the path being used.
int TImage::WriteImage(const char*, int)
{
    return 0;
}
