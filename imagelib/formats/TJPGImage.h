#pragma once
// TJPGImage: JPEG files, read and written through the library's own codec
// (jpeg/CJPEGDecoder, jpeg/CJPEGEncoder) on a whole file image in memory.
// Grey and YCbCr files read as 8-bit B, G, R; four-component (CMYK and
// YCCK) files as B, G, R, A with the K sample kept in the fourth byte. Rows
// are padded to 4 bytes in memory.
#include <cstdint>

#include "PixelMemory.h"
#include "TImage.h"

class CJPEGDecoder;

class PIXIO_API TJPGImage : public TImage {
public:
    TJPGImage();
    TJPGImage(TIMAGEINFO& info, float fill);
    TJPGImage(TIMAGEINFO& info, void* buffer);
    explicit TJPGImage(TImage* source);
    TJPGImage(const TJPGImage& other);
    TJPGImage& operator=(const TJPGImage& other);
    ~TJPGImage() override;

    // Rows padded to 4 bytes; the bit depth is not consulted.
    unsigned GetScanlineSize() const override;

protected:
    // The base conversion, plus the padded-row cases of 8-bit pixels:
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
    int ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                    int option) override;
    // Baseline JPEG, quality 75, 4:2:0: B, G, R (or R, G, B) images as
    // YCbCr, grey ones as grey, four-channel ones as YCCK (B, G, R, A
    // pixels reordered to R, G, B, A and taken as C, M, Y, K). The pixels
    // are left as they were. The option is not used.
    int WriteImage(const char* path, int option) override;

private:
    // Runs the decoder's header read on a file image and takes the
    // description it gives; wanted receives the colour to decode into.
    int DescribeFrom(CJPEGDecoder& decoder, const uint8_t* image, uint64_t size, int& wanted);
    // Turns decoded C, M, Y, K pixels into B, G, R with K kept.
    void CmykToBgra();
    // Encodes the 8-bit pixel-interleaved pixels into the file image; false
    // for a colour model without a JPEG form or an encoder failure.
    bool Encode(pixio::ScratchBlock& image, size_t& size) const;
};
