#pragma once
// TTGAImage: Targa files. Reads uncompressed (type 2) and run-length-encoded
// (type 10) true-colour files of 16 (5-5-5), 24 and 32 bits per pixel, 8-bit
// grey files (types 3 and 11) and colour-mapped files of 8-bit indices
// (types 1 and 9) with map entries of 15, 16, 24 or 32 bits; writes
// uncompressed 24-bit files. 16-bit and colour-mapped pixels are expanded to
// B, G, R, A. The object holds the 18-byte file header as it stands in the
// file (little-endian, the machine order) and the colour map of the last
// colour-mapped file read.
#include <cstdint>

#include "TImage.h"

namespace pixio {
class InputFile;
}

class PIXIO_API TTGAImage : public TImage {
public:
    static constexpr unsigned kHeaderSize = 18;

    TTGAImage();
    TTGAImage(TIMAGEINFO& info, float fill);
    TTGAImage(TIMAGEINFO& info, void* buffer);
    explicit TTGAImage(TImage* source);
    TTGAImage(const TTGAImage& other);
    TTGAImage& operator=(const TTGAImage& other);
    ~TTGAImage() override;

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
    int ReadImageToRectBuffer(void* handle, int& nativeOrder, TIMAGEINFO& info, int destWidth,
                              int rowCount, int firstRow, int destBitsPerPixel,
                              void* destBuffer) override;
    int ReadImageToRectBuffer(const char* path, int& nativeOrder, TIMAGEINFO& info, int destWidth,
                              int rowCount, int firstRow, int destBitsPerPixel,
                              void* destBuffer) override;
    int ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                    int option) override;
    int WriteImage(const char* path, int option) override;

    // Exchanges the bytes of each 16-bit header field when toNative is 0.
    void ByteSwapHeader(int toNative);

private:
    // Checks the held header and fills the description from it.
    int Initialize(int& nativeOrder);
    // Brings the image into the layout the writer supports and rebuilds the
    // header for it.
    int Finalize();

    bool IsRunLength() const;
    bool IsMapped() const;
    // Pixels expanded to B, G, R, A on reading: colour-mapped or 16-bit.
    bool Expands() const;
    // Bytes of one stored pixel, and of all of them.
    unsigned StoredPixelBytes() const;
    bool StoredBytes(uint64_t& bytes) const;
    // The colour map of a colour-mapped file, from the open file or from a
    // block of blockSize bytes; false when it ends inside the map.
    bool ReadColourMap(pixio::InputFile& file);
    bool TakeColourMap(const uint8_t* block, uint64_t blockSize);
    // Takes count map entries for indices first, first + 1, ...; the other
    // indices show opaque black.
    void TakeMapEntries(const uint8_t* entries, uint32_t first, uint32_t count);
    // Expands count stored pixels (indices or 16-bit pixels) into B, G, R, A.
    void ExpandPixels(const uint8_t* stored, uint8_t* out, uint64_t count) const;
    // The whole-image read of expanded pixels: the stored pixels of size
    // bytes (run-length data of available bytes decoded first) from data,
    // expanded into the buffer.
    int TakeExpanded(const uint8_t* data, uint64_t available, uint64_t size, void* buffer,
                     unsigned bufferSize);
    // Where the pixel data begins: after the header, the ID field and any
    // colour map the header announces.
    uint64_t PixelDataOffset() const;
    // Whether available bytes (a file's or block's length) can deliver
    // imageBytes of pixels after the pixel data offset: all of them for an
    // uncompressed file, enough packets to expand to them for run-length data.
    bool HoldsPixelData(uint64_t available, uint64_t imageBytes) const;
    // Point-samples the rows of an uncompressed file into the buffer.
    int SampleThumbRows(pixio::InputFile& file, unsigned width, unsigned height);
    // Reads the header of an open file into the held header and checks it.
    int ReadHeader(pixio::InputFile& file, int& nativeOrder);
    // The steps of a whole-image read before the buffer is touched: opens the
    // file, checks its header, takes the bytes of the pixels as stored and
    // checks that the file can deliver them; available receives the bytes
    // after the pixel data offset (bytes when the file's size is unknown).
    bool OpenPixelData(const char* path, int& nativeOrder, pixio::InputFile& file, uint64_t& bytes,
                       uint64_t& available);

    uint8_t header[kHeaderSize];
    uint8_t colourMap[256][4];
};
