// JPEG files: the description from the decoder's header read, whole-image
// and overlay reads, single pixels and the padded-row colour conversions.
#include "TJPGImage.h"

#include <algorithm>
#include <cstring>

#include "InputFile.h"
#include "OutputFile.h"
#include "PaddedRows.h"
#include "PixelMemory.h"
#include "RefusalReasons.h"
#include "SizeGuard.h"
#include "jpeg/CJPEGDecoder.h"
#include "jpeg/CJPEGEncoder.h"

namespace {

// The whole file in memory; false for a file that cannot be measured, opened
// or read, or is empty.
bool LoadFile(const char* path, pixio::ScratchBlock& image, uint64_t& size)
{
    pixio::InputFile file;
    if (!file.Open(path) || !file.Size(size) || size == 0)
        return false;
    file.ExpectSequential();
    image = pixio::AllocateScratch(size);
    return image && file.Read(image.get(), size);
}

}  // namespace

// The JPEG orientation is set only here; the other constructors keep what the base took from the
// description or source.
TJPGImage::TJPGImage() : TImage()
{
    info.fileFormat = FF_JPEG;
    info.orientation = OR_TOPLEFT;
}

TJPGImage::TJPGImage(TIMAGEINFO& description, float fill) : TImage(description, fill)
{
    // The base constructor sized the buffer by the unpadded rule.
    info.fileFormat = FF_JPEG;
    ClearImageBuffer();
    // Done here rather than in the base constructor, so virtual calls made while filling reach
    // this class's padded GetScanlineSize.
    AllocateFilledBuffer(fill);
}

TJPGImage::TJPGImage(TIMAGEINFO& description, void* buffer) : TImage(description, buffer)
{
    info.fileFormat = FF_JPEG;
}

TJPGImage::TJPGImage(TImage* source) : TImage(source)
{
    info.fileFormat = FF_JPEG;
}

TJPGImage::TJPGImage(const TJPGImage& other) = default;
TJPGImage& TJPGImage::operator=(const TJPGImage& other) = default;
TJPGImage::~TJPGImage() = default;

unsigned TJPGImage::GetScanlineSize() const
{
    // Three channels at width 10 give 30 bytes, padded to 32; four-byte pixels always give a
    // multiple of 4, so only B, G, R rows carry padding.
    return static_cast<unsigned>(pixio::PaddedRowBytes(uint64_t{GetChannelNumber()} * info.width));
}

int TJPGImage::DescribeFrom(CJPEGDecoder& decoder, const uint8_t* image, uint64_t size, int& wanted)
{
    int width = 0, height = 0, components = 0, color = 0, sampling = 0;
    // The refusal is cleared first so that a reason left by an earlier file cannot outlive a
    // failure here; only the unsupported-process case sets a new one, and every other failure
    // returns 0 with none.
    ClearRefusal();
    if (decoder.SetSource(image, size) != JPEG_OK)
        return 0;
    const int header = decoder.ReadHeader(width, height, components, color, sampling);
    if (header == JPEG_NOT_SUPPORTED)
        return Refuse(pixio::reasons::kJpegProcess);
    if (header != JPEG_OK)
        return 0;
    // One- and three-component files are both described as CM_BGR because the decoder is asked for
    // B, G, R either way, expanding grey. Four-component files are described as CM_RGBA and become
    // CM_BGRA only after ReadImage's CmykToBgra, so a peek reports CM_RGBA.
    TCOLORMODEL model = CM_BGR;
    if (components == 1 || components == 3) {
        wanted = JC_BGR;
    } else if (components == 4) {
        model = CM_RGBA;
        wanted = JC_CMYK;
    } else {
        return 0;
    }
    const TIMAGEINFO described = {static_cast<unsigned>(width), static_cast<unsigned>(height), 8, FF_JPEG,
                                  IM_PIXEL, OR_TOPLEFT, model};
    return Describe(described) ? 1 : 0;
}

int TJPGImage::PeekImageInfo(const char* path, int& nativeOrder)
{
    pixio::ScratchBlock image;
    uint64_t size = 0;
    if (!LoadFile(path, image, size))
        return 0;
    CJPEGDecoder decoder;
    int wanted = 0;
    if (!DescribeFrom(decoder, image.get(), size, wanted))
        return 0;
    // nativeOrder is set only after a successful description, so the caller's value is untouched
    // on failure.
    nativeOrder = 1;
    return 1;
}

int TJPGImage::ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                         int /*toNative*/, TIMAGEINFO* description, TRECT* rect)
{
    // Sub-image descriptions and rectangles are not supported: any non-null one fails before the
    // file is loaded.
    if (description || rect)
        return 0;
    pixio::ScratchBlock image;
    uint64_t size = 0;
    if (!LoadFile(path, image, size))
        return 0;
    CJPEGDecoder decoder;
    int wanted = 0;
    // The same decoder goes on from its header read to SetDestination and ReadData, so
    // DescribeFrom must run on it first.
    if (!DescribeFrom(decoder, image.get(), size, wanted))
        return 0;
    nativeOrder = 1;
    // The buffer size comes from the padded scanline: a 10 x 5 B, G, R image needs 32 x 5 = 160
    // bytes, not 150.
    const unsigned scanline = GetScanlineSize();
    uint64_t bytes = 0;
    if (!pixio::PixelBufferBytes({scanline, info.height}, bytes))
        return 0;
    ClearImageBuffer();
    if (!AcquireReadBuffer(buffer, bufferSize, bytes))
        return FailWithoutBuffer();
    // The decoder gets the scanline as its row step, so each decoded row starts at its padded
    // offset.
    if (decoder.SetDestination(buffer8, static_cast<int>(info.width), static_cast<int>(scanline),
                               static_cast<int>(info.height), static_cast<int>(GetChannelNumber()),
                               wanted) != JPEG_OK ||
        decoder.ReadData() != JPEG_OK)
        return FailWithoutBuffer();
    // Only four-component files need this step; their 4-byte pixels leave no row padding, so the
    // buffer is walked as one run of width x height pixels.
    if (wanted == JC_CMYK)
        CmykToBgra();
    return 1;
}

void TJPGImage::CmykToBgra()
{
    // Adobe files store inverted inks, so each channel scaled by K is
    // already the colour's intensity.
    uint8_t* pixel = buffer8;
    for (uint64_t i = 0; i < uint64_t{info.width} * info.height; ++i, pixel += 4) {
        const unsigned k = pixel[3];
        // The (v x k + 1) >> 8 form stands in for a division by 255: v = 200, k = 128 gives 25601
        // >> 8 = 100.
        const auto scaled = [k](unsigned value) { return static_cast<uint8_t>((value * k + 1) >> 8); };
        // All three results are computed before any is stored because bytes 0 and 2 exchange: byte
        // 0's result goes to byte 2 as red, byte 2's to byte 0 as blue, and K stays in byte 3.
        const uint8_t blue = scaled(pixel[2]);
        const uint8_t green = scaled(pixel[1]);
        const uint8_t red = scaled(pixel[0]);
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
    }
    info.colorModel = CM_BGRA;
}

int TJPGImage::ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& description)
{
    return ReadThumbThroughResize(path, width, height, description);
}

int TJPGImage::ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int /*unpack*/,
                                            void* buffer, unsigned bufferSize)
{
    return ReadGraphicCardFriendlyImageByConversion(path, nativeOrder, buffer, bufferSize);
}

int TJPGImage::ReadOverlay(void* block, int blockSize, TImage* target, const char* /*tempFolder*/,
                           int /*option*/)
{
    // The target must already hold a buffer: the overlay decodes into it and never allocates.
    if (!block || blockSize <= 0 || !target || !target->GetImageBuffer())
        return 0;
    CJPEGDecoder decoder;
    int width = 0, height = 0, components = 0, color = 0, sampling = 0;
    if (decoder.SetSource(static_cast<const uint8_t*>(block), static_cast<size_t>(blockSize)) != JPEG_OK ||
        decoder.ReadHeader(width, height, components, color, sampling) != JPEG_OK ||
        (components != 1 && components != 3 && components != 4))
        return 0;
    // The byte size is captured before SetImageInfo, because the new description need not match
    // the buffer already held.
    const uint64_t capacity = target->GetBufferByteSize();
    TIMAGEINFO described;
    target->GetImageInfo(described);
    described.bitDepth = 8;
    described.intlMode = IM_PIXEL;
    described.orientation = OR_TOPLEFT;
    // The target keeps its own width and height and is redescribed as 8-bit top-first pixels; grey
    // files decode as B, G, R, so only four components give four channels.
    described.colorModel = components == 4 ? CM_RGBA : CM_BGR;
    target->SetImageInfo(described);
    const unsigned channels = components == 4 ? 4 : 3;
    const uint64_t stride = pixio::PaddedRowBytes(uint64_t{channels} * described.width);
    const unsigned columns = std::min<unsigned>(described.width, static_cast<unsigned>(width));
    // Decoding is clipped to the smaller size in each direction. For the check below, width 10
    // with three channels has stride 32, so 5 rows need 32 x 4 + 30 = 158 bytes, the last row
    // counted unpadded.
    const unsigned rows = std::min<unsigned>(described.height, static_cast<unsigned>(height));
    // The rows decoded must fit the buffer the target held.
    if (columns == 0 || rows == 0 || stride > INT32_MAX ||
        stride * (rows - 1) + uint64_t{channels} * columns > capacity)
        return 0;
    // Four-component overlays stay as decoded C, M, Y, K bytes under the CM_RGBA description; no
    // CmykToBgra step runs here.
    return decoder.SetDestination(static_cast<uint8_t*>(target->GetImageBuffer()), static_cast<int>(columns),
                                  static_cast<int>(stride), static_cast<int>(rows),
                                  static_cast<int>(channels), components == 4 ? JC_CMYK : JC_BGR) == JPEG_OK &&
                   decoder.ReadData() == JPEG_OK
               ? 1
               : 0;
}

int TJPGImage::GetPixelValueFromFile(const char* path, int x, int y, int& valueCount, unsigned* values,
                                     int& bitDepth)
{
    if (!ClearPixelValues(valueCount, values))
        return 0;
    // The file is decoded every time: pixels held from an earlier read may
    // be of another file.
    int nativeOrder = 1;
    if (!ReadImage(path, nativeOrder, nullptr, 0, 1, nullptr, nullptr) || info.bitDepth != 8)
        return 0;
    // Only the two models ReadImage can leave are accepted: 3 bytes for B, G, R and 4 for the B,
    // G, R, K pixels of four-component files.
    const unsigned channels = info.colorModel == CM_BGR ? 3 : info.colorModel == CM_BGRA ? 4 : 0;
    if (channels == 0 || !AcceptPixelRequest(x, y, valueCount, channels, bitDepth, 8))
        return 0;
    // The offset uses the padded scanline: in a 10-pixel-wide B, G, R image, x 2, y 1 starts at 32
    // + 6 = 38.
    const uint8_t* pixel = buffer8 + size_t{GetScanlineSize()} * static_cast<unsigned>(y) +
                           size_t{channels} * static_cast<unsigned>(x);
    // Multiplying by 0x01010101 repeats the byte across the 32-bit value, so 0xAB becomes
    // 0xABABABAB.
    for (unsigned c = 0; c < channels; ++c)
        values[c] = pixel[c] * 0x01010101u;
    return 1;
}

int TJPGImage::ChangeColorModel(TCOLORMODEL target, float red, float green, float blue)
{
    if (TImage::ChangeColorModel(target, red, green, blue))
        return 1;
    // Padding changes the layout only when the width is not a multiple of 4, since 3 x 4n bytes
    // per row are already aligned; width 10 B, G, R puts 30 pixel bytes in 32-byte rows.
    const bool padded = info.fileFormat == FF_JPEG && info.bitDepth == 8 && info.intlMode == IM_PIXEL &&
                        info.width % 4 != 0 && IsValid();
    return padded ? ChangePaddedRowModel(target) : 0;
}

namespace {

constexpr int kWriteQuality = 75;

// The encoder's source: which pixels, in which colour, written as which
// JPEG colour.
struct EncoderSource {
    const uint8_t* pixels;
    int channels;
    int color;
    int jpegColor;
};

}  // namespace

bool TJPGImage::Encode(pixio::ScratchBlock& image, size_t& size) const
{
    const unsigned channels = GetChannelNumber();
    // JC_UNKNOWN is only a starting value: every listed model overwrites it, and any other model
    // returns false before it is used.
    EncoderSource from{buffer8, static_cast<int>(channels), JC_UNKNOWN, JC_UNKNOWN};
    pixio::ScratchBlock reordered;
    switch (info.colorModel) {
    case CM_BGR:
        from = {buffer8, 3, JC_BGR, JC_YCBCR};
        break;
    case CM_RGB:
        from = {buffer8, 3, JC_RGB, JC_YCBCR};
        break;
    case CM_GRAY:
        from = {buffer8, 1, JC_GRAY, JC_GRAY};
        break;
    case CM_RGBA:
        // R, G, B, A pixels go to the encoder unchanged as C, M, Y, K, matching how a
        // four-component read describes them before conversion.
        from = {buffer8, 4, JC_CMYK, JC_YCCK};
        break;
    case CM_BGRA:
        // R, G, B, A in the order of C, M, Y, K.
        reordered = pixio::AllocateScratch(GetBufferByteSize());
        if (!reordered)
            return false;
        // Four-byte pixels leave no row padding, so the whole buffer is handled pixel by pixel,
        // swapping bytes 0 and 2 in the copy while the image's own buffer stays untouched.
        for (size_t i = 0; i < GetBufferByteSize(); i += 4) {
            reordered[i] = buffer8[i + 2];
            reordered[i + 1] = buffer8[i + 1];
            reordered[i + 2] = buffer8[i];
            reordered[i + 3] = buffer8[i + 3];
        }
        from = {reordered.get(), 4, JC_CMYK, JC_YCCK};
        break;
    default:
        return false;
    }
    // JPEG rows run top to bottom.
    const bool bottomFirst = info.orientation == OR_BOTTOMLEFT || info.orientation == OR_BOTTOMRIGHT;
    const int scanline = static_cast<int>(GetScanlineSize());
    // For bottom-first images the encoder starts at the last held row with a negative step: 10 x 5
    // B, G, R starts at byte 32 x 4 = 128 and steps by -32.
    const uint8_t* top = from.pixels + (bottomFirst ? size_t(scanline) * (info.height - 1) : 0);
    // The output buffer holds the image's bytes, at least 4096; pictures
    // that compress worse than that (tiny or noisy ones) get a larger one.
    const uint64_t raw = uint64_t{info.width} * info.height * channels;
    // Each try gets a fresh encoder and buffer, doubling up to 16 x raw + 65536: for 100 x 100 B,
    // G, R, raw is 30000 and the tries are 30000, 60000, 120000, 240000 and 480000 bytes before
    // the loop gives up.
    for (uint64_t capacity = raw < 1024 ? 4096 : raw; capacity <= 16 * raw + 65536; capacity *= 2) {
        CJPEGEncoder encoder;
        image = pixio::AllocateScratch(capacity);
        if (!image)
            return false;
        // size goes in holding the buffer's capacity; WriteImage stores as many bytes as it holds
        // on return.
        size = static_cast<size_t>(capacity);
        int result = encoder.SetSource(top, static_cast<int>(info.width), static_cast<int>(info.height),
                                       from.channels, bottomFirst ? -scanline : scanline, from.color);
        if (result == JPEG_OK)
            result = encoder.SetParams(kWriteQuality, JS_420, from.jpegColor, 0, 0);
        if (result == JPEG_OK)
            result = encoder.WriteImage(image.get(), size);
        // Any other result ends the loop at once, success or failure; only a too-small buffer
        // earns another try.
        if (result != JPEG_BUFF_TOO_SMALL)
            return result == JPEG_OK;
    }
    return false;
}

int TJPGImage::WriteImage(const char* path, int option)
{
    if (!path || !*path || !IsValid())
        return 0;
    if (info.bitDepth != 8 || info.intlMode != IM_PIXEL) {
        // The encoder takes 8-bit interleaved pixels: a converted copy is
        // written and this image stays as it is.
        TJPGImage copy(*this);
        // The conversions act on the copy; once both succeed, the copy is written by this same
        // method.
        return copy.ChangeBitDepth(8, 0) && copy.ChangeInterleaveMode(IM_PIXEL) ? copy.WriteImage(path, option) : 0;
    }
    pixio::ScratchBlock image;
    size_t size = 0;
    if (!Encode(image, size))
        return 0;
    pixio::OutputFile file;
    // The file is created only after encoding succeeded, so an unsupported colour model leaves no
    // file behind.
    return file.Create(path) && file.Write(image.get(), size) && file.Commit() ? 1 : 0;
}
