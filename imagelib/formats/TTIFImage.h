#pragma once
// TTIFImage: TIFF files, every access through libtiff. Reads the first image
// of a file, 8 or 16 bits a sample, grey, RGB, RGBA, palette and separated
// (CMYK) data, contiguous or in separate planes, scanline by scanline; grey
// plus alpha (as R, G, B, A) and floating-point samples (as 16-bit ones)
// widened row by row; 1-, 2- and 4-bit grey and palette files and files
// that cannot be read by scanline (tiles, subsampled or unusual colour
// spaces) through libtiff's RGBA raster reader. Pictures stored as columns
// (orientations 5 to 8) are described and delivered upright: their rows
// and columns swapped. Writes uncompressed RGB.
// The object holds the libtiff handle only inside one operation.
#include <cstddef>
#include <cstdint>

#include "TImage.h"

// libtiff's handle type (TIFF in tiffio.h).
struct tiff;

namespace pixio {
enum class PhotometricConversion;
}

class PIXIO_API TTIFImage : public TImage {
public:
    // Paths of this length or longer are refused.
    static constexpr unsigned kPathLimit = 1024;

    TTIFImage();
    TTIFImage(TIMAGEINFO& info, float fill);
    TTIFImage(TIMAGEINFO& info, void* buffer);
    explicit TTIFImage(TImage* source);
    TTIFImage(const TTIFImage& other);
    TTIFImage& operator=(const TTIFImage& other);
    ~TTIFImage() override;

    int GetPixelValueFromFile(const char* path, int x, int y, int& valueCount, unsigned* values,
                              int& bitDepth) override;
    int PeekImageInfo(const char* path, int& nativeOrder) override;
    // A B, G, R thumbnail sampled by index mapping that keeps both ends.
    int ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& info) override;
    // 16-bit samples always arrive in machine order; toNative is not used.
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
    // Always through a "~tp" file in tempFolder (the user's temporary folder
    // when none is given).
    int ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                    int option) override;
    // Writes an uncompressed R, G, B file in machine byte order; refuses when
    // option is 0.
    int WriteImage(const char* path, int option) override;

private:
    // Closes the held handle when an operation ends, on every path.
    struct HandleGuard {
        TTIFImage& image;
        ~HandleGuard() { image.CloseFile(); }
    };

    // Opens path with libtiff in mode ("r" or "w"), closing a handle still
    // held; false for a missing, empty or too long path or a failed open.
    bool OpenFile(const char* path, const char* mode);
    void CloseFile();
    // Checks the open file's first image and fills the description from its
    // tags; reads no pixel data.
    int Initialize(int& nativeOrder);
    // Opens path for reading and checks it.
    int OpenAndCheck(const char* path, int& nativeOrder);
    // Brings the image into the layout the writer supports.
    int Finalize();
    // Sets the tags of the file being written.
    bool WriteTags();

    // The file's bits per sample.
    unsigned FileBits() const;
    // The width and height of the picture as the file stores its rows.
    uint32_t StoredWidth() const;
    uint32_t StoredHeight() const;
    // The file's Orientation tag (1 when absent).
    uint16_t FileOrientation() const;
    // Whether the file stores the picture's columns as its rows
    // (orientations 5 to 8).
    bool StoresColumns() const;
    // Whether the file's samples are floating-point (16-bit half, 32-bit
    // single).
    bool HoldsFloatSamples() const;
    // Whether the samples are widened as they are read: floating-point ones
    // to 16-bit unsigned, grey plus alpha to R, G, B, A.
    bool WidensSamples() const;
    // Whether such a file is read row by row: strips of the scanline size
    // its samples imply. libtiff's raster cannot stand in for it.
    bool ReadsWidenedRows() const;
    // Whether the file can deliver the pixels its header promises: the
    // samples must fit the 32-bit buffer sizes, and uncompressed samples
    // must lie inside the file (compressed ones within a generous ratio).
    bool HoldsPixelData() const;
    // Whether the file is read scanline by scanline: strips, a colour space
    // handled here, and scanlines of the size the description implies.
    bool ReadsByScanline() const;
    // Whether the file's grey samples say 0 is white.
    bool IsMinIsWhite() const;
    // Reads row `row` of plane `plane` into line, for readers that pick
    // rows in ascending order; lastRow is the row of this plane read last
    // (-1 before the first). Compressed strips are decoded from their first
    // row or from the row after lastRow, since codecs cannot skip rows.
    bool ReadScanline(uint8_t* line, uint32_t row, unsigned plane, int64_t& lastRow);

    // Reads the picture as the file stores its rows, into a buffer of bytes
    // bytes under a description of the stored width and height.
    int ReadStoredRows(void* buffer, unsigned bufferSize, uint64_t bytes);
    // Turns a picture read as stored rows upright: its rows become columns
    // and the description's width and height swap. False when no scratch
    // copy can be made.
    bool TransposeBuffer();
    // Reads the rows of every plane (one plane when contiguous) into the
    // buffer; false on the first failed scanline read.
    bool ReadSampleRows();
    // Reads palette rows and expands each index to R, G, B.
    bool ReadPaletteRows();
    // Reads the rows of every plane of a file whose samples are widened;
    // false on the first failed scanline read.
    bool ReadWidenedRows();
    // Widens one scanline of lineSamples samples into row row of the buffer
    // (of plane plane when planar).
    void WidenScanline(uint8_t* line, size_t lineSamples, unsigned plane, uint32_t row);
    // The conversion the file's photometric interpretation asks of the
    // samples read: separated ink and min-is-white grey.
    pixio::PhotometricConversion Conversion() const;
    // Applies it to the whole buffer as read.
    void ConvertReadSamples();
    // The fallback for files that cannot be read by scanline: libtiff's RGBA
    // raster, 8-bit R, G, B, A, bottom row first (pictures stored as
    // columns: their rows as stored). Fails on any read error, and for
    // widened samples, which the raster would misread.
    int ReadRgbaRaster(void* buffer, unsigned bufferSize);

    // Whether the thumbnail is sampled scanline by scanline.
    bool SamplesThumbRows() const;
    // Samples the thumbnail of the full description into the buffer.
    bool SampleThumbRows(const TIMAGEINFO& full, unsigned width, unsigned height);
    // The thumbnail of the files that are not sampled: the whole image read,
    // resized and converted.
    int ReadThumbThroughImage(const char* path, unsigned& width, unsigned& height,
                              TIMAGEINFO& description);

    // Whether overlay rows are read straight into the target.
    bool ReadsOverlayRowsDirectly() const;
    // Reads the open file's rows into the target's buffer, clipped.
    int ReadOverlayRows(TImage* target);

    // One pixel's samples of file row y, column column, straight from the
    // open file; false when a scanline cannot be read.
    bool ReadPixelFromFile(unsigned column, unsigned y, unsigned* values);
    // One pixel taken from the whole image read into the buffer.
    int ReadPixelFromImage(const char* path, int x, int y, int capacity, int& valueCount,
                           unsigned* values, int& bitDepth);

    tiff* handle;
    int photometric;
};
