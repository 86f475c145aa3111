#pragma once
// TRAWImage: headerless frames of 8-bit B, G, R, A pixels, top row first.
// The file carries no size: it is inferred from the file's length.
#include <cstdint>

#include "TImage.h"

class PIXIO_API TRAWImage : public TImage {
public:
    TRAWImage();
    TRAWImage(TIMAGEINFO& info, float fill);
    TRAWImage(TIMAGEINFO& info, void* buffer);
    explicit TRAWImage(TImage* source);
    TRAWImage(const TRAWImage& other);
    TRAWImage& operator=(const TRAWImage& other);
    ~TRAWImage() override;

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
    // Writes the 8-bit buffer as it stands.
    int WriteImage(const char* path, int option) override;

    // The size of a frame of byteCount bytes: the first candidate width that
    // divides the pixel count and leaves a height no greater than itself;
    // 0 x 0 when the count is not a multiple of 4 or no width fits.
    static void RAWImageSize(uint64_t byteCount, unsigned& width, unsigned& height);

private:
    // Describes the frame a file or block of byteCount bytes holds; false
    // when its length fits no frame size.
    bool DescribeFrame(uint64_t byteCount);
};
