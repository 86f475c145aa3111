// Whole-image reads and writes of the packed formats, and the two changes
// of state: Pack before a write, Unpack after a read.
#include "PackedImageSteps.h"

#include <algorithm>
#include <cstring>

#include "InputFile.h"
#include "OutputFile.h"
#include "PackedWords.h"
#include "PixelMemory.h"
#include "RefusalReasons.h"
#include "SizeGuard.h"
#include "TCINImage.h"
#include "TDPXImage.h"

namespace pixio {

// Reads up to a full header. Anything shorter than kShortestHeader is refused. The unread tail is
// zero-filled, so Initialize sees zeros in fields a short header lacks; Initialize's result is
// returned.
template <class Image>
int PackedImageSteps<Image>::ReadHeader(Image& image, InputFile& file, int& nativeOrder)
{
    const size_t delivered = file.ReadUpTo(image.header, Image::kHeaderSize);
    if (delivered < Image::kShortestHeader)
        return 0;
    std::fill(image.header + delivered, image.header + Image::kHeaderSize, 0);
    return image.Initialize(nativeOrder);
}

// Does the same as ReadHeader from a memory block. A null block or one shorter than the shortest
// header gives 0.
template <class Image>
int PackedImageSteps<Image>::TakeHeader(Image& image, const unsigned char* block,
                                        unsigned blockSize, int& nativeOrder)
{
    if (!block || blockSize < Image::kShortestHeader)
        return 0;
    const unsigned taken = std::min(blockSize, Image::kHeaderSize);
    std::memcpy(image.header, block, taken);
    std::fill(image.header + taken, image.header + Image::kHeaderSize, 0);
    return image.Initialize(nativeOrder);
}

// One 32-bit word per pixel. Example: 1920 x 1080 gives 8,294,400 bytes. False when
// PixelBufferBytes gives no size.
template <class Image>
bool PackedImageSteps<Image>::PackedBytes(const Image& image, uint64_t& bytes)
{
    return PixelBufferBytes({4, image.info.width, image.info.height}, bytes);
}

// Reads only the header, for the image's description; no pixels.
template <class Image>
int PackedImageSteps<Image>::PeekImageInfo(Image& image, const char* path, int& nativeOrder)
{
    InputFile file;
    if (!file.Open(path))
        return 0;
    return ReadHeader(image, file, nativeOrder);
}

// The file stays open after the header so the caller reads pixels from it.
template <class Image>
int PackedImageSteps<Image>::OpenForRead(Image& image, const char* path, int& nativeOrder,
                                         InputFile& file)
{
    if (!file.Open(path))
        return 0;
    file.ExpectSequential();
    return ReadHeader(image, file, nativeOrder);
}

// Requests for a description or a rectangle are refused with 0. Unpacked elements are decoded as
// samples; packed ones are read as words.
template <class Image>
int PackedImageSteps<Image>::ReadImage(Image& image, const char* path, int& nativeOrder,
                                       void* buffer, unsigned bufferSize, int toNative,
                                       TIMAGEINFO* info, TRECT* rect)
{
    if (info || rect)
        return 0;
    InputFile file;
    if (!OpenForRead(image, path, nativeOrder, file))
        return 0;
    if (!image.packed)
        return ReadSamples(image, file, buffer, bufferSize, false);
    return ReadWords(image, file, nativeOrder, buffer, bufferSize, toNative);
}

// A data offset at or past the end of the file gives 0. Otherwise the bytes after the offset
// decide padded or unpadded rows through RowStride. A 0 records the cut-short reason on the image.
template <class Image>
uint64_t PackedImageSteps<Image>::SampleRowStride(Image& image, uint64_t fileSize)
{
    const uint64_t offset = image.DataOffset();
    const TIMAGEINFO& info = image.info;
    const uint64_t stride =
        offset < fileSize ? image.layout.RowStride(info.width, info.height, fileSize - offset) : 0;
    if (stride == 0)
        image.Refuse(reasons::kCutShort);
    return stride;
}

// A frame is 8-bit BGRA; otherwise the layout's model and decoded depth are used. Example: 1920 x
// 1080 16-bit RGB needs 12,441,600 bytes. The description is set before AcquireReadBuffer.
template <class Image>
bool PackedImageSteps<Image>::AcquireSampleBuffer(Image& image, void* buffer, unsigned bufferSize,
                                                  bool frame)
{
    const DpxSampleLayout& layout = image.layout;
    const unsigned channels = frame ? 4 : layout.Channels();
    const unsigned depth = frame ? 8 : layout.DecodedDepth();
    uint64_t bytes = 0;
    if (!PixelBufferBytes({image.info.width, image.info.height, channels, depth / 8}, bytes))
        return false;
    image.ClearImageBuffer();
    image.info.bitDepth = depth;
    image.info.colorModel = frame ? CM_BGRA : layout.Model();
    return image.AcquireReadBuffer(buffer, bufferSize, bytes);
}

template <class Image>
int PackedImageSteps<Image>::ReadSamples(Image& image, InputFile& file, void* buffer,
                                         unsigned bufferSize, bool frame)
{
    uint64_t fileSize = 0;
    if (!file.Size(fileSize))
        return 0;
    const uint64_t stride = SampleRowStride(image, fileSize);
    if (stride == 0 || !AcquireSampleBuffer(image, buffer, bufferSize, frame))
        return image.FailWithoutBuffer();
    const DpxSampleLayout& layout = image.layout;
    const TIMAGEINFO& info = image.info;
    ScratchBlock row = AllocateScratch(stride);
    // Holds width x channels 16-bit samples; only DecodeRowToFrame uses it, as scratch.
    ScratchBlock wide = AllocateScratch(uint64_t{2} * info.width * layout.Channels());
    if (!row || !wide || !file.Seek(image.DataOffset()))
        return image.FailWithoutBuffer();
    auto* out = static_cast<uint8_t*>(image.GetImageBuffer());
    const uint64_t outStride = image.GetScanlineSize();
    auto* scratch = reinterpret_cast<uint16_t*>(wide.get());
    // Rows are read one stride at a time after the seek to the data. Any short read releases the
    // buffer and fails.
    for (uint32_t y = 0; y < info.height; ++y) {
        if (!file.Read(row.get(), stride))
            return image.FailWithoutBuffer();
        if (frame)
            layout.DecodeRowToFrame(row.get(), info.width, scratch, out + y * outStride);
        else
            layout.DecodeRow(row.get(), info.width, out + y * outStride);
    }
    return 1;
}

template <class Image>
int PackedImageSteps<Image>::TakeSamples(Image& image, const uint8_t* block, unsigned blockSize)
{
    // The block's length bounds the rows, as a file size does in ReadSamples. Samples go into a
    // buffer the image acquires itself.
    const uint64_t stride = SampleRowStride(image, blockSize);
    if (stride == 0 || !AcquireSampleBuffer(image, nullptr, 0, false))
        return image.FailWithoutBuffer();
    const uint8_t* rows = block + image.DataOffset();
    auto* out = static_cast<uint8_t*>(image.GetImageBuffer());
    const uint64_t outStride = image.GetScanlineSize();
    for (uint32_t y = 0; y < image.info.height; ++y)
        image.layout.DecodeRow(rows + y * stride, image.info.width, out + y * outStride);
    return 1;
}

// toNative asks for words in machine order. When the file is not in machine order (nativeOrder 0),
// each 4-byte word is swapped after reading.
template <class Image>
int PackedImageSteps<Image>::ReadWords(Image& image, InputFile& file, int nativeOrder,
                                       void* buffer, unsigned bufferSize, int toNative)
{
    uint64_t bytes = 0;
    if (!PackedBytes(image, bytes))
        return 0;
    // The words must lie inside the file before anything is allocated.
    const uint64_t offset = image.DataOffset();
    uint64_t fileSize = 0;
    // If the size is unknown, this check is skipped and a short file makes Read fail instead.
    if (file.Size(fileSize) && !HoldsBytes(fileSize, offset, bytes))
        return 0;
    image.ClearImageBuffer();
    if (!image.AcquireReadBuffer(buffer, bufferSize, bytes) || !file.Seek(offset) ||
        !file.Read(image.buffer8, bytes))
        return image.FailWithoutBuffer();
    if (nativeOrder == 0 && toNative)
        SwapWords(image.buffer8, bytes / 4);
    return 1;
}

// Samples are decoded out of the block, never read in place.
template <class Image>
int PackedImageSteps<Image>::ReadMemFileImage(Image& image, unsigned char* block,
                                              unsigned blockSize, int& nativeOrder, int inPlace)
{
    if (!TakeHeader(image, block, blockSize, nativeOrder))
        return 0;
    if (!image.packed)
        return TakeSamples(image, block, blockSize);
    return TakeWords(image, block, blockSize, inPlace);
}

// inPlace points the image at the words inside the block, with the same flag Unpack passes for a
// caller's buffer, and copies nothing. Either way the words keep the block's byte order.
template <class Image>
int PackedImageSteps<Image>::TakeWords(Image& image, unsigned char* block, unsigned blockSize,
                                       int inPlace)
{
    uint64_t bytes = 0;
    const uint64_t offset = image.DataOffset();
    if (!PackedBytes(image, bytes) || !HoldsBytes(blockSize, offset, bytes))
        return 0;
    image.ClearImageBuffer();
    if (inPlace) {
        image.InstallBuffer(block + offset, 1);
        return 1;
    }
    if (!image.AcquireReadBuffer(nullptr, 0, bytes))
        return image.FailWithoutBuffer();
    std::memcpy(image.buffer8, block + offset, bytes);
    return 1;
}

// Samples read one by one go straight into the frame's pixels: one pass
// over the file's rows, no image of decoded samples in between.
template <class Image>
int PackedImageSteps<Image>::ReadGraphicCardFriendlyImage(Image& image, const char* path,
                                                          int& nativeOrder, int unpack,
                                                          void* buffer, unsigned bufferSize)
{
    InputFile file;
    if (!OpenForRead(image, path, nativeOrder, file))
        return 0;
    if (!image.packed)
        return unpack ? ReadSamples(image, file, buffer, bufferSize, true)
                      : ReadSamples(image, file, nullptr, 0, false);
    // toNative 0 leaves the words in file order, so the nativeOrder given to Unpack or the swap
    // below still matches them.
    if (!ReadWords(image, file, nativeOrder, nullptr, 0, 0))
        return 0;
    if (unpack)
        return Unpack(image, 8, CM_BGRA, nativeOrder, buffer, bufferSize);
    // Packed words are always delivered big-endian.
    if (nativeOrder)
        SwapWords(image.buffer8, image.GetBufferByteSize() / 4);
    return 1;
}

// Reads the block in place. The target keeps its size but is described as 8-bit BGRA with this
// image's interleave and orientation, then receives the rows.
template <class Image>
int PackedImageSteps<Image>::ReadOverlay(Image& image, void* block, int blockSize, TImage* target,
                                         int unpack)
{
    if (!block || !target || blockSize < 0)
        return 0;
    // Initialize replaces this starting value with the block's actual order.
    int nativeOrder = 1;
    if (!image.ReadMemFileImage(static_cast<unsigned char*>(block),
                                static_cast<unsigned>(blockSize), nativeOrder, 1) ||
        !image.GetImageBuffer())
        return 0;
    // Samples decoded from the block are no packed words to hand over as
    // they are.
    if (!image.packed && !unpack)
        return 0;
    // Taken before SetImageInfo changes the description, so the row copy and the swap stay within
    // the target's existing buffer.
    const uint64_t capacity = target->GetBufferByteSize();
    TIMAGEINFO description;
    target->GetImageInfo(description);
    description.intlMode = image.info.intlMode;
    description.orientation = image.info.orientation;
    description.bitDepth = 8;
    description.colorModel = CM_BGRA;
    target->SetImageInfo(description);
    if (unpack) {
        // The previous call on this block swapped its words in place.
        const int native = nativeOrder || block == image.lastOverlayBlock ? 1 : 0;
        if (!Unpack(image, 8, CM_BGRA, native, nullptr, 0))
            return 0;
        image.lastOverlayBlock = block;
    }
    if (!image.CopyRowsInto(target, capacity))
        return 0;
    const unsigned stride = target->GetScanlineSize();
    // Nothing is left to swap when the pixels were unpacked, when the words are already big-endian
    // (nativeOrder 0), or when the target has no stride.
    if (unpack || !nativeOrder || stride == 0)
        return 1;
    // Packed words are always delivered big-endian.
    auto* dest = static_cast<uint8_t*>(target->GetImageBuffer());
    // Only the rows and bytes both images hold are swapped, and no more rows than the capacity
    // covers.
    const unsigned rowBytes = std::min(image.GetScanlineSize(), stride);
    const uint64_t rows =
        std::min<uint64_t>({image.info.height, description.height, capacity / stride});
    for (uint64_t row = 0; row < rows; ++row)
        SwapWords(dest + row * stride, rowBytes / 4);
    return 1;
}

// Pack runs first, so unpacked images are written as words. Finalize and the header swap come
// before the header is written. Success needs the write of every part and Commit.
template <class Image>
int PackedImageSteps<Image>::WriteImage(Image& image, const char* path, int nativeOrder)
{
    uint64_t bytes = 0;
    if (!path || !*path || !Pack(image) || !image.buffer8 || !PackedBytes(image, bytes) ||
        !image.Finalize())
        return 0;
    OutputFile file;
    if (!file.Create(path))
        return 0;
    image.ByteSwapHeader(nativeOrder);
    if (!file.Write(image.header, Image::kHeaderSize))
        return 0;
    if (nativeOrder)
        return file.Write(image.buffer8, bytes) && file.Commit() ? 1 : 0;
    // Words are swapped into a copy, so the image's own words stay in machine order.
    ScratchBlock bigEndian = AllocateScratch(bytes);
    if (!bigEndian)
        return 0;
    SwapWordsInto(image.buffer8, bytes / 4, bigEndian.get());
    return file.Write(bigEndian.get(), bytes) && file.Commit() ? 1 : 0;
}

// An image whose packing code is not -1 but which is not packed is refused. Other images become
// three-channel pixel-interleaved, then each 8- or 16-bit pixel is packed into one word, reversed
// for B, G, R. The result is 10-bit RGB with packing kPackingLeft.
template <class Image>
int PackedImageSteps<Image>::Pack(Image& image)
{
    if (image.packed)
        return 1;
    if (image.PackingCode() != -1 || !image.IsValid())
        return 0;
    TIMAGEINFO& info = image.info;
    const bool threeChannels = info.colorModel == CM_RGB || info.colorModel == CM_BGR;
    if (!threeChannels && !image.ChangeColorModel(CM_RGB, 0.222f, 0.707f, 0.071f))
        return 0;
    if (!image.ChangeInterleaveMode(IM_PIXEL))
        return 0;
    uint64_t bytes = 0;
    if (!PackedBytes(image, bytes))
        return 0;
    auto* words = static_cast<uint8_t*>(AllocatePixels(bytes));
    if (!words)
        return 0;
    const size_t pixels = bytes / 4;
    const bool reversed = info.colorModel == CM_BGR;
    if (info.bitDepth == 8)
        PackWords8(image.buffer8, pixels, reversed, words);
    else
        PackWords16(image.buffer16, pixels, reversed, words);
    image.ClearImageBuffer();
    info.bitDepth = 10;
    info.intlMode = IM_PIXEL;
    info.colorModel = CM_RGB;
    image.InstallBuffer(words, 0);
    image.SetPackedState(kPackingLeft);
    return 1;
}

template <class Image>
int PackedImageSteps<Image>::Unpack(Image& image, unsigned bitDepth, TCOLORMODEL model, int native,
                                    void* buffer, unsigned size)
{
    // Unpacked images only change depth and model.
    if (!image.packed)
        return image.ChangeBitDepth(bitDepth, 0) &&
                       image.ChangeColorModel(model, 0.222f, 0.707f, 0.071f)
                   ? 1
                   : 0;
    TIMAGEINFO& info = image.info;
    const int packing = image.PackingCode();
    UnpackOrder order;
    // Needs pixel interleave, words present, a valid packing code, 8 or 16 bits, and an unpack
    // order for the two models.
    if (info.intlMode != IM_PIXEL || !image.buffer8 || !IsPackingCode(packing) ||
        (bitDepth != 8 && bitDepth != 16) || !UnpackOrderFor(info.colorModel, model, order))
        return 0;
    const size_t pixels = size_t{info.width} * info.height;
    uint64_t bytes = 0;
    // A caller's buffer must hold every output byte. Example: 1920 x 1080 8-bit BGRA needs
    // 8,294,400.
    if (!PixelBufferBytes({pixels, order.channels, bitDepth / 8}, bytes) ||
        (buffer && size < bytes))
        return 0;
    void* out = buffer ? buffer : AllocatePixels(bytes);
    if (!out)
        return 0;
    // Words in memory the image does not own (a caller's block) are swapped
    // where they lie, as readers of the same block again expect; owned words
    // are swapped on the way, since they are released right after.
    bool swapOnTheWay = native == 0;
    if (swapOnTheWay && image.external) {
        SwapWords(image.buffer8, pixels);
        swapOnTheWay = false;
    }
    if (bitDepth == 8)
        UnpackWords8(image.buffer8, pixels, swapOnTheWay, packing, order,
                     static_cast<uint8_t*>(out));
    else
        UnpackWords16(image.buffer8, pixels, swapOnTheWay, packing, order,
                      static_cast<uint16_t*>(out));
    // The words are released or dropped, and the unpacked pixels are installed, owned unless the
    // caller gave the buffer.
    image.ClearImageBuffer();
    info.bitDepth = bitDepth;
    info.colorModel = model;
    image.InstallBuffer(out, buffer ? 1 : 0);
    image.SetPackedState(-1);
    return 1;
}

// Copies the words into a new allocation owned by to. If from holds no words, or allocation fails,
// to is left untouched.
template <class Image>
void PackedImageSteps<Image>::CopyPackedWords(Image& to, const Image& from)
{
    uint64_t bytes = 0;
    if (!from.packed || !from.buffer8 || !PackedBytes(from, bytes))
        return;
    void* words = AllocatePixels(bytes);
    if (!words)
        return;
    std::memcpy(words, from.buffer8, bytes);
    to.InstallBuffer(words, 0);
}

// These are the only instantiations, since the member definitions exist only in this file.
template class PackedImageSteps<TCINImage>;
template class PackedImageSteps<TDPXImage>;

}  // namespace pixio
