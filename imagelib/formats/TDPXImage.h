#pragma once
// TDPXImage: DPX files, after a 2048-byte header, in either byte order
// ("SDPX" big-endian, "XPDS" little-endian). 10-bit R, G, B samples packed
// one pixel to a 32-bit word, samples at the top (filled, method A), are
// held packed: the twin of TCINImage, with the same packed state and
// operations (the steps in PackedImageSteps and PackedPartialReads). Every
// other element this class reads (8-, 10-, 12- and 16-bit samples; R, G, B,
// R, G, B, A, A, B, G, R or luma; packed or filled by either method) is
// decoded sample by sample (DpxSampleLayout) into 8-bit samples (8-bit
// files) or 16-bit ones. This class gives the header, its orientation codes
// and its image-element checks; a refused element gives its reason. The
// element records are swapped for the elements the header counts, at most
// eight; the film and television fields only when the header has an
// industry part.
#include <cstdint>

#include "DpxSampleLayout.h"
#include "TImage.h"

namespace pixio {
template <class Image>
class PackedImageSteps;
template <class Image>
class PackedPartialReads;
}  // namespace pixio

class PIXIO_API TDPXImage : public TImage {
public:
    static constexpr unsigned kHeaderSize = 2048;
    // A file must hold the generic header; the industry header is optional
    // and the pixels may start right after the generic one.
    static constexpr unsigned kShortestHeader = 1664;

    TDPXImage();
    TDPXImage(TIMAGEINFO& info, float fill);
    TDPXImage(TIMAGEINFO& info, void* buffer);
    // Takes over header, packed state and packed words of a TDPXImage source.
    explicit TDPXImage(TImage* source);
    TDPXImage(const TDPXImage& other);
    TDPXImage& operator=(const TDPXImage& other);
    ~TDPXImage() override;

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
    // unpack nonzero: 8-bit B, G, R, A; else the packed words, big-endian, or
    // the decoded samples of a file that holds no packed words.
    int ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int unpack, void* buffer,
                                     unsigned bufferSize) override;
    // Reads packed rows from firstRow into destBuffer at rows of destWidth
    // words (destBitsPerPixel must be 32), in the file's byte order; refused
    // for files that hold no packed words.
    int ReadImageToRectBuffer(void* handle, int& nativeOrder, TIMAGEINFO& info, int destWidth,
                              int rowCount, int firstRow, int destBitsPerPixel,
                              void* destBuffer) override;
    int ReadImageToRectBuffer(const char* path, int& nativeOrder, TIMAGEINFO& info, int destWidth,
                              int rowCount, int firstRow, int destBitsPerPixel,
                              void* destBuffer) override;
    int ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                    int unpack) override;
    // Writes little-endian (the machine order) when nativeOrder is set, a
    // big-endian file otherwise.
    int WriteImage(const char* path, int nativeOrder) override;

    int IsPacked() const { return packed; }

protected:
    // Packs an 8- or 16-bit R, G, B or B, G, R image (other colour models are
    // first converted to R, G, B) into words of the filled layout.
    int Pack();
    // Turns the packed words into bitDepth-bit samples of model, into buffer
    // when one is given; native 0 says the words are big-endian and swaps
    // them in place first. An image that is not packed is converted instead.
    int Unpack(unsigned bitDepth, TCOLORMODEL model, int native, void* buffer, unsigned size);

private:
    friend class pixio::PackedImageSteps<TDPXImage>;
    friend class pixio::PackedPartialReads<TDPXImage>;

    // Checks the held header (in either byte order), brings it to machine
    // order, checks its elements and orientation and fills the description.
    int Initialize(int& nativeOrder);
    // Completes the held header for the packed image; fails unless packed.
    int Finalize();
    // Brings the held header to machine order (toNative set) or to big-endian
    // order; nothing when it is already so.
    void ByteSwapHeader(int toNative);

    // Seek position of the pixel words (machine-order header).
    uint64_t DataOffset() const;
    // The one layout of DPX words while packed, -1 otherwise.
    int PackingCode() const;
    // Records the packed state: a packing code, or -1 for unpacked samples.
    void SetPackedState(int packing);
    // A header for an image that never read one: machine order, the sizes of
    // the generic and industry headers, no image fields.
    void ClearHeader();

    uint8_t header[kHeaderSize];
    int packed;
    void* lastOverlayBlock;
    // The layout of element 0 of the header held.
    pixio::DpxSampleLayout layout;
};
