#pragma once
// TBMPImage: device-independent bitmap files. Reads 1-, 4-, 8-, 16-, 24- and
// 32-bit files (colour tables, colour fields, run-length encoded indices;
// BmpPixelFormat) in either row order and either header byte order ("BM" or
// the byte-swapped "MB"), writes uncompressed 24-bit files. 24- and 32-bit
// rows are held padded to 4 bytes as in the file, so whole pixel blocks move
// in one piece; every other form is decoded into B, G, R, A pixels. The
// object holds the 14-byte file header followed by the first 40 bytes of the
// information header, as in the file, the colour masks that follow them and
// the colour table of indexed files.
#include <cstddef>
#include <cstdint>

#include "BmpPixelFormat.h"
#include "TImage.h"

namespace pixio {
class InputFile;
}

class PIXIO_API TBMPImage : public TImage {
public:
    static constexpr unsigned kFileHeaderSize = 14;
    static constexpr unsigned kInfoHeaderSize = 40;
    static constexpr unsigned kHeaderSize = kFileHeaderSize + kInfoHeaderSize;

    TBMPImage();
    TBMPImage(TIMAGEINFO& info, float fill);
    TBMPImage(TIMAGEINFO& info, void* buffer);
    explicit TBMPImage(TImage* source);
    TBMPImage(const TBMPImage& other);
    TBMPImage& operator=(const TBMPImage& other);
    ~TBMPImage() override;

    // Rows padded to 4 bytes; the bit depth is not consulted.
    unsigned GetScanlineSize() const override;

protected:
    // The base conversion, plus 8-bit CM_BGR rows of a width that is not a
    // multiple of 4 to CM_BGRA, and CM_BGRA rows of such a width to padded
    // CM_BGR ones (the writer's).
    int ChangeColorModel(TCOLORMODEL target, float red, float green, float blue) override;

public:
    int GetPixelValueFromFile(const char* path, int x, int y, int& valueCount, unsigned* values,
                              int& bitDepth) override;
    int PeekImageInfo(const char* path, int& nativeOrder) override;
    int ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& info) override;
    int ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                  int toNative, TIMAGEINFO* info, TRECT* rect) override;
    int ReadMemFileImage(unsigned char* block, unsigned blockSize, int& nativeOrder,
                         int inPlace) override;
    int ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int unpack, void* buffer,
                                     unsigned bufferSize) override;
    // Reads a band of rowCount rows from firstRow, in file order, into
    // destBuffer at rows of destWidth pixels of destBitsPerPixel bits (24
    // for CM_BGR files, 32 for CM_BGRA files), padded to 4 bytes.
    int ReadImageToRectBuffer(void* handle, int& nativeOrder, TIMAGEINFO& info, int destWidth,
                              int rowCount, int firstRow, int destBitsPerPixel,
                              void* destBuffer) override;
    int ReadImageToRectBuffer(const char* path, int& nativeOrder, TIMAGEINFO& info, int destWidth,
                              int rowCount, int firstRow, int destBitsPerPixel,
                              void* destBuffer) override;
    int ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                    int option) override;
    int WriteImage(const char* path, int option) override;

    // Brings the held header to machine order (toNative set, type "BM") or
    // to the byte-swapped order (toNative clear, type "MB"); nothing when it
    // is already so.
    void ByteSwapHeader(int toNative);

private:
    // Checks the held header, brings it to machine order and fills the
    // description from it.
    int Initialize(int& nativeOrder);
    // Brings the image into the layout the writer supports and rebuilds the
    // header for it.
    int Finalize();
    // Reads the header of an open file into the held header and checks it.
    int ReadHeader(pixio::InputFile& file, int& nativeOrder);

    uint64_t PixelDataOffset() const;
    // A row as stored in the file, padded (not for run-length files).
    uint64_t FileRowBytes() const;
    // Bytes of run-length data to read from a file or block of available
    // bytes: the rest of it, at most what the largest encoding of the
    // picture takes.
    uint64_t RunLengthBytes(uint64_t available) const;
    // The in-memory buffer of the described image; false when it is empty
    // or does not fit the 32-bit buffer sizes.
    bool ImageBytes(uint64_t& bytes) const;
    // Whether a file or block of available bytes holds every pixel row.
    bool HoldsPixelRows(uint64_t available) const;
    // Fills the buffer from the stored rows (or run-length data) of size
    // bytes at data; false when no scratch memory can be had.
    bool TakeStoredRows(const uint8_t* data, uint64_t size);
    // Decodes the run-length data of size bytes into B, G, R, A rows at out.
    bool DecodeRunLength(const uint8_t* data, uint64_t size, uint8_t* out) const;
    // Reads the run-length data of the open file and decodes it into out.
    bool ReadRunLength(pixio::InputFile& file, uint64_t fileSize, uint8_t* out) const;
    // The colour table of an indexed file, read after the information
    // header; false when the file or block ends inside it. Other files have
    // nothing to read.
    bool ReadPalette(pixio::InputFile& file);
    bool ReadPalette(const uint8_t* block, uint64_t blockSize);
    uint64_t PaletteOffset() const;
    unsigned PaletteEntries() const;
    // Takes count table entries of B, G, R and a spare byte each; indices
    // past them show opaque black.
    void TakePalette(const uint8_t* entries, unsigned count);
    // The 8-bit samples of one pixel, scaled to 32 bits.
    static int TakePixelValues(const uint8_t* samples, unsigned channels, unsigned* values);
    // Point-samples the rows of the file into the buffer.
    int SampleThumbRows(pixio::InputFile& file, unsigned width, unsigned height);
    // Reads rows stored rows of the file at its current position into
    // destination rows stride bytes apart.
    bool ReadBand(pixio::InputFile& file, unsigned rows, uint64_t stride, uint8_t* destination);

    // Takes the colour masks that follow the header in the file (the rest
    // zero when the file ends before them).
    void TakeMasks(const uint8_t* bytes, size_t count);

    uint8_t header[kHeaderSize];
    uint8_t masks[16];
    uint8_t palette[256][4];
    pixio::BmpPixelFormat format;
};
