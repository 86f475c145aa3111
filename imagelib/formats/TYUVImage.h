#pragma once
// TYUVImage: headerless frames of 4:2:2 YUV, 2 bytes a pixel, in one of two
// byte orders, top row first, presented in memory as 8-bit B, G, R, A. The
// file carries no size: it is looked up from the file's length in a table of
// standard frame sizes.
#include <cstdint>

#include "TImage.h"

class PIXIO_API TYUVImage : public TImage {
public:
    TYUVImage();
    TYUVImage(TIMAGEINFO& info, float fill);
    TYUVImage(TIMAGEINFO& info, void* buffer);
    // Takes over the YUV type of a source of this class.
    explicit TYUVImage(TImage* source);
    TYUVImage(const TYUVImage& other);
    TYUVImage& operator=(const TYUVImage& other);
    ~TYUVImage() override;

    int GetPixelValueFromFile(const char* path, int x, int y, int& valueCount, unsigned* values,
                              int& bitDepth) override;
    // Also takes the YUV type from the path.
    int PeekImageInfo(const char* path, int& nativeOrder) override;
    int ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& info) override;
    int ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                  int toNative, TIMAGEINFO* info, TRECT* rect) override;
    // Always converts into a new owned buffer; inPlace is not used.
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
    // Converts the block straight into the target's buffer, clipped to both
    // frames.
    int ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                    int option) override;
    // Converts the 8-bit B, G, R, A pixels to YUV of the type the path
    // selects and writes the frame; the image is not changed.
    int WriteImage(const char* path, int option) override;

    void SetYUVType(TY_YUVTYPE type) { yuvType = type; }
    TY_YUVTYPE GetYUVType() const { return yuvType; }

    // The size of a frame held in byteCount bytes: the largest standard size
    // that fits; 0 x 0 below 640 x 480.
    static void YUVImageSize(uint64_t byteCount, unsigned& width, unsigned& height);

    // YUV pairs of the current type to B, G, R, A pixels, clipped to the
    // smaller of the two frames; rows are sourceWidth x 2 and destWidth x 4
    // bytes apart.
    void ConvertYUVtoBGRA(const uint8_t* source, unsigned sourceWidth, unsigned sourceRows,
                          uint8_t* dest, unsigned destWidth, unsigned destRows) const;
    // B, G, R, A pixels to YUV pairs of the current type, the same way round.
    void ConvertBGRAtoYUV(uint8_t* dest, unsigned destWidth, unsigned destRows,
                          const uint8_t* source, unsigned sourceWidth, unsigned sourceRows) const;

private:
    // Describes the frame a file or block of byteCount bytes holds; false
    // when its length is below every standard size.
    bool DescribeFrame(uint64_t byteCount);

    TY_YUVTYPE yuvType;
};
