#pragma once
// TSGIImage: SGI image files, verbatim or run-length-encoded, 1 or 2 bytes a
// sample, grey, R, G, B or R, G, B, A. The library's planar format: one plane
// per channel, each bottom row first, exactly as in a verbatim file. Reads
// the standard big-endian files and files whose header and samples are
// little-endian. The object holds the 512-byte file header (in machine order
// once checked) and whether it describes run-length data.
#include <cstdint>

#include "TImage.h"

namespace pixio {
class InputFile;
}

class PIXIO_API TSGIImage : public TImage {
public:
    static constexpr unsigned kHeaderSize = 512;

    TSGIImage();
    TSGIImage(TIMAGEINFO& info, float fill);
    TSGIImage(TIMAGEINFO& info, void* buffer);
    explicit TSGIImage(TImage* source);
    TSGIImage(const TSGIImage& other);
    TSGIImage& operator=(const TSGIImage& other);
    ~TSGIImage() override;

    int GetPixelValueFromFile(const char* path, int x, int y, int& valueCount, unsigned* values,
                              int& bitDepth) override;
    int PeekImageInfo(const char* path, int& nativeOrder) override;
    int ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& info) override;
    // toNative asks for the 16-bit samples of a big-endian verbatim file in
    // machine order; run-length data always comes out in machine order.
    int ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                  int toNative, TIMAGEINFO* info, TRECT* rect) override;
    // Verbatim files only; 16-bit samples stay in the file's byte order.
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
    // Decodes the block in memory, or through a "~tp" file in tempFolder
    // when it holds run-length data.
    int ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                    int option) override;
    // Writes a verbatim planar R, G, B file: little-endian (the machine
    // order) when nativeOrder is set, the standard big-endian file otherwise.
    int WriteImage(const char* path, int nativeOrder) override;

    // Brings the held header to machine order (toNative set, magic 474 read
    // little-endian) or to the byte-swapped order; nothing when it is so.
    void ByteSwapHeader(int toNative);

private:
    // Checks the header as read from a file, brings it to machine order and
    // fills the description from it.
    int Initialize(int& nativeOrder);
    // Brings the image into the layout the writer supports and rebuilds the
    // header for it.
    int Finalize();
    // Reads the header of an open file into the held header and checks it.
    int ReadHeader(pixio::InputFile& file, int& nativeOrder);

    // Planes described by the run-length tables (the z size).
    unsigned TablePlanes() const;
    // Reads the run-length file into the buffer, every row of every plane.
    int ReadRunLengthImage(pixio::InputFile& file, bool bigEndian, void* buffer,
                           unsigned bufferSize, uint64_t bytes);
    // Decodes row `row` of plane `plane` of the whole file held in memory
    // into a row of width samples; false when its table entry points
    // outside the file or its packets fall short of the row.
    bool DecodeRow(const uint8_t* file, uint64_t fileSize, bool bigEndian, unsigned plane,
                   unsigned row, void* out) const;
    // One sample of every channel of run-length row y, straight from the file.
    void ReadRunLengthPixel(pixio::InputFile& file, bool bigEndian, unsigned x, unsigned y,
                            unsigned* values) const;
    // Point-samples the planes of a verbatim file of the full description
    // into 8-bit interleaved pixels.
    int SampleThumbRows(pixio::InputFile& file, const TIMAGEINFO& full, bool bigEndian,
                        unsigned width, unsigned height);
    // A thumbnail of run-length data: the whole image read and resized.
    int ReadRunLengthThumb(const char* path, unsigned width, unsigned height,
                           TIMAGEINFO& description);

    uint8_t header[kHeaderSize];
    int runLength;
};
