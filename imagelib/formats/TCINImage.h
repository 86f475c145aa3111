#pragma once
// TCINImage: Cineon files, three channels of 10-bit samples packed one pixel
// to a 32-bit word (packing 5, left-justified, or 6, right-justified) after a
// 2048-byte header, in either byte order. Reads keep the words exactly as
// stored (bit depth 10, the packed state) until Unpack turns them into 8- or
// 16-bit samples; writes Pack first. Three channels of 8-, 12- or 16-bit
// samples (8-bit rows padded to 32 bits or not, 12-bit samples filled to
// 16 bits) are decoded sample by sample (DpxSampleLayout) into 8-bit
// samples (8-bit files) or 16-bit ones. The object holds the file's header
// as read, in the byte order its magic word shows. The operations are those
// Cineon shares with DPX (PackedImageSteps, PackedPartialReads); this class
// gives the header.
#include <cstdint>

#include "DpxSampleLayout.h"
#include "TImage.h"

namespace pixio {
template <class Image>
class PackedImageSteps;
template <class Image>
class PackedPartialReads;
}  // namespace pixio

class PIXIO_API TCINImage : public TImage {
public:
    static constexpr unsigned kHeaderSize = 2048;
    // A file must hold the whole header.
    static constexpr unsigned kShortestHeader = 2048;

    TCINImage();
    TCINImage(TIMAGEINFO& info, float fill);
    TCINImage(TIMAGEINFO& info, void* buffer);
    // Takes over header, packed state and packed words of a TCINImage source.
    explicit TCINImage(TImage* source);
    TCINImage(const TCINImage& other);
    TCINImage& operator=(const TCINImage& other);
    ~TCINImage() override;

    // 4 x width while packed, else the base rule.
    unsigned GetScanlineSize() const override;

    int GetPixelValueFromFile(const char* path, int x, int y, int& valueCount, unsigned* values,
                              int& bitDepth) override;
    int PeekImageInfo(const char* path, int& nativeOrder) override;
    int ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& info) override;
    int ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                  int toNative, TIMAGEINFO* info, TRECT* rect) override;
    int ReadMemFileImage(unsigned char* block, unsigned blockSize, int& nativeOrder,
                         int inPlace) override;
    // unpack nonzero: 8-bit B, G, R, A; else the packed words, big-endian.
    int ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int unpack, void* buffer,
                                     unsigned bufferSize) override;
    // Reads packed rows from firstRow into destBuffer at rows of destWidth
    // words (destBitsPerPixel must be 32), in the file's byte order.
    int ReadImageToRectBuffer(void* handle, int& nativeOrder, TIMAGEINFO& info, int destWidth,
                              int rowCount, int firstRow, int destBitsPerPixel,
                              void* destBuffer) override;
    int ReadImageToRectBuffer(const char* path, int& nativeOrder, TIMAGEINFO& info, int destWidth,
                              int rowCount, int firstRow, int destBitsPerPixel,
                              void* destBuffer) override;
    int ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                    int unpack) override;
    // Writes little-endian (the machine order) when nativeOrder is set, the
    // standard big-endian file otherwise.
    int WriteImage(const char* path, int nativeOrder) override;

    int IsPacked() const { return packed; }
    // 5 or 6 while packed, -1 otherwise.
    int GetPackMode() const { return packMode; }

protected:
    // Packs an 8- or 16-bit R, G, B or B, G, R image (other colour models are
    // first converted to R, G, B) into left-justified words.
    int Pack();
    // Turns the packed words into bitDepth-bit samples of model, into buffer
    // when one is given; native 0 says the words are big-endian and swaps
    // them in place first. An image that is not packed is converted instead.
    int Unpack(unsigned bitDepth, TCOLORMODEL model, int native, void* buffer, unsigned size);

private:
    friend class pixio::PackedImageSteps<TCINImage>;
    friend class pixio::PackedPartialReads<TCINImage>;

    // Checks the held header (in either byte order), brings it to machine
    // order, applies the reader's corrections and fills the description.
    int Initialize(int& nativeOrder);
    // Completes the held header for the packed image; fails unless packed.
    int Finalize();
    // Brings the held header to machine order (toNative set) or to big-endian
    // order; nothing when it is already so.
    void ByteSwapHeader(int toNative);

    // Seek position of the pixel words (machine-order header).
    uint64_t DataOffset() const;
    int PackingCode() const { return packMode; }
    // Records the packed state: a packing code, or -1 for unpacked samples.
    void SetPackedState(int packing);
    // A header for an image that never read one: machine order, no fields.
    void ClearHeader();

    uint8_t header[kHeaderSize];
    int packed;
    int packMode;
    void* lastOverlayBlock;
    // The layout of samples other than 10-bit words, of the header held.
    pixio::DpxSampleLayout layout;
};
