#pragma once
// TJP2Image: JPEG 2000 files (JP2 file format), read only, through the
// library's own decoder for its baseline subset (one tile-part, one layer,
// LRCP, 64 x 64 code-blocks, one or three components). The decoder writes
// an uncompressed BMP picture into a temporary file, which is read back into
// the buffer: 24-bit pictures as B, G, R rows bottom row first, the 8-bit
// grey pictures of one-component files as B = G = R. Rows are padded to 4
// bytes in memory, as in the picture.
#include <cstdint>
#include <string>

#include "TImage.h"

namespace pixio {
class InputFile;
}

class PIXIO_API TJP2Image : public TImage {
public:
    TJP2Image();
    TJP2Image(TIMAGEINFO& info, float fill);
    TJP2Image(TIMAGEINFO& info, void* buffer);
    explicit TJP2Image(TImage* source);
    TJP2Image(const TJP2Image& other);
    TJP2Image& operator=(const TJP2Image& other);
    ~TJP2Image() override;

    // Rows padded to 4 bytes; the bit depth is not consulted.
    unsigned GetScanlineSize() const override;

protected:
    // The base conversion, plus the padded-row cases of 8-bit pixel images:
    // CM_BGR to CM_BGRA and CM_BGRA to CM_RGB.
    int ChangeColorModel(TCOLORMODEL target, float red, float green, float blue) override;

public:
    int GetPixelValueFromFile(const char* path, int x, int y, int& valueCount, unsigned* values,
                              int& bitDepth) override;
    int PeekImageInfo(const char* path, int& nativeOrder) override;
    int ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& info) override;
    int ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                  int toNative, TIMAGEINFO* info, TRECT* rect) override;
    int ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int unpack, void* buffer,
                                     unsigned bufferSize) override;
    // Decodes the file image in block into a temporary picture in tempFolder
    // (the private temporary folder when none is given) and copies its rows
    // into the target's buffer, clipped.
    int ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                    int option) override;

private:
    // Reads a decoded picture into the buffer (the caller's or a new owned
    // one) and describes the image by its header.
    int ReadPicture(const std::string& path, void* buffer, unsigned bufferSize);
    // Expands rows of 8-bit indices in place through the picture's colour
    // table into padded B, G, R rows.
    bool ExpandGreyRows(pixio::InputFile& file, uint64_t pixelOffset);
};
