#pragma once
// TImage: the one in-memory form of every image in pixio, a description
// record and one pixel buffer, and the base of the format classes. The
// virtual operations are declared in a fixed order (the slot order every
// format class shares); do not reorder them.
//
// Buffers that the image owns come from the pixel allocator of pixio
// (PixelMemory.h, malloc-compatible); a buffer handed over with SetBuffer(p,
// false) must come from the same allocator (AllocatePixels or malloc).
#include <cstdint>

#include "ImageTypes.h"
#include "PixioExport.h"

class PIXIO_API TImage {
public:
    TImage();
    TImage(TIMAGEINFO& info, float fill);
    TImage(TIMAGEINFO& info, void* buffer);
    explicit TImage(TImage* source);
    TImage(const TImage& other);
    TImage& operator=(const TImage& other);

    // Slot 0 and 1.
    virtual int IsValid() const;
    virtual unsigned GetScanlineSize() const;

protected:
    // Slot 2: channels and their order; the three numbers are the grey
    // weights of red, green and blue.
    virtual int ChangeColorModel(TCOLORMODEL target, float red, float green, float blue);

public:
    // Slots 3 to 12: the file operations. The base versions do nothing and
    // return 0; GetPixelValueFromFile also clears its outputs.
    virtual int GetPixelValueFromFile(const char* path, int x, int y, int& valueCount,
                                      unsigned* values, int& bitDepth);
    virtual int PeekImageInfo(const char* path, int& nativeOrder);
    virtual int ReadThumb(const char* path, unsigned& width, unsigned& height, TIMAGEINFO& info);
    virtual int ReadImage(const char* path, int& nativeOrder, void* buffer, unsigned bufferSize,
                          int toNative, TIMAGEINFO* info, TRECT* rect);
    virtual int ReadMemFileImage(unsigned char* block, unsigned blockSize, int& nativeOrder,
                                 int inPlace);
    virtual int ReadGraphicCardFriendlyImage(const char* path, int& nativeOrder, int unpack,
                                             void* buffer, unsigned bufferSize);
    // The file-handle form: handle points to an int holding an open, readable
    // POSIX file descriptor.
    virtual int ReadImageToRectBuffer(void* handle, int& nativeOrder, TIMAGEINFO& info,
                                      int destWidth, int rowCount, int firstRow, int destBitsPerPixel,
                                      void* destBuffer);
    virtual int ReadImageToRectBuffer(const char* path, int& nativeOrder, TIMAGEINFO& info,
                                      int destWidth, int rowCount, int firstRow, int destBitsPerPixel,
                                      void* destBuffer);
    virtual int ReadOverlay(void* block, int blockSize, TImage* target, const char* tempFolder,
                            int option);
    virtual int WriteImage(const char* path, int option);

    // Slot 13.
    virtual ~TImage();

    int operator==(const TImage& other) const;

    // Why the last header check or read of this object refused its file, in
    // words a user can act on (texts in RefusalReasons.h); null when the
    // failure had no reason the reader could name.
    const char* GetRefusalReason() const { return refusal; }

    unsigned GetWidth() const { return info.width; }
    unsigned GetHeight() const { return info.height; }
    unsigned GetBitDepth() const { return info.bitDepth; }
    TINTLMODE GetIntlMode() const { return info.intlMode; }
    TFILEFORMAT GetFileFormat() const { return info.fileFormat; }
    TORIENTATION GetOrientation() const { return info.orientation; }
    TCOLORMODEL GetColorModel() const { return info.colorModel; }
    void GetImageInfo(TIMAGEINFO& out) const { out = info; }
    void* GetImageBuffer() const;
    unsigned GetBufferByteSize() const;
    unsigned GetChannelNumber(TCOLORMODEL* model = nullptr) const;

    void SetImageInfo(TIMAGEINFO& newInfo) { info = newInfo; }
    void SetFileFormat(TFILEFORMAT format) { info.fileFormat = format; }
    void SetOrientation(TORIENTATION orientation) { info.orientation = orientation; }
    void SetExternal(int isExternal) { external = isExternal; }
    void SetBuffer(void* buffer, bool isExternal);

    // Brings the pixels to the target's bit depth, colour model and
    // interleave mode, in that order.
    int ChangeImageInfo(TIMAGEINFO& target);

    int Resize(unsigned width, unsigned height, TFILTER filter);
    int Resize(float scaleX, float scaleY, TFILTER filter);
    // Reverses the row order of a pixel-interleaved image; the orientation
    // field is kept. An owned buffer is reversed in place; a caller's buffer
    // is left as it is and the image gets a new owned one.
    int Flop();

protected:
    int ChangeInterleaveMode(TINTLMODE target);
    int ChangeBitDepth(unsigned target, int swapped);
    // The colour changes of the classes whose 8-bit pixel rows are padded to
    // 4 bytes (BMP, JPEG, JPEG 2000): padded B, G, R rows become unpadded
    // B, G, R, 255 rows, and B, G, R, A rows become padded R, G, B or
    // B, G, R rows. 0, with nothing changed, for any other pair of models.
    int ChangePaddedRowModel(TCOLORMODEL target);
    // Nearest-neighbour resizing to a width that is a multiple of 4.
    int ResizeNN(unsigned width, unsigned height);
    // The same sampling to any width, as thumbnails ask: the rows follow
    // the class's own scanline rule at the new width, padding included.
    int ResizeNearest(unsigned width, unsigned height);
    void ClearImageBuffer();

    // Allocates an owned buffer of GetBufferByteSize() bytes filled with the
    // value of the fill constructor. A format class whose scanline rule
    // differs from the base rule calls it again from its own constructor.
    void AllocateFilledBuffer(float fill);
    // Installs a buffer of the current bit depth (8-bit pointer for depths 8
    // and 10, 16-bit pointer for 16) and records whether it is owned.
    void InstallBuffer(void* buffer, int isExternal);
    // Takes the description a file's header gives. Pixels held under a
    // different description are released first, so that a reused object
    // never keeps a buffer its description does not fit. False, with
    // nothing changed, for an extent beyond the image limits (SizeGuard.h).
    bool Describe(const TIMAGEINFO& described);
    // Releases the buffer and leaves the image without one; the failure path
    // of every read.
    int FailWithoutBuffer();
    // The buffer a read fills: the caller's (not owned; false when smaller
    // than bytes) or a new owned one (false when it cannot be allocated).
    // The current buffer must already be released.
    bool AcquireReadBuffer(void* buffer, unsigned bufferSize, uint64_t bytes);
    // Completes a wanted thumbnail size from the file's aspect ratio: a zero
    // width or height is computed from the other, truncated. False when both
    // are zero or the file has no extent.
    static bool CompleteThumbSize(unsigned fileWidth, unsigned fileHeight, unsigned& width,
                                  unsigned& height);

    // A refusal with its reason: records the reason and returns 0, the
    // result of the refused operation.
    int Refuse(const char* reason);
    // Forgets the reason of an earlier refusal; a reader that gives reasons
    // calls it first in its header check.
    void ClearRefusal() { refusal = nullptr; }

    // Shared bodies of operations that several format classes offer alike.
    // ReadGraphicCardFriendlyImage through the class's own ReadImage and the
    // conversions to 8-bit, pixel-interleaved CM_BGRA.
    int ReadGraphicCardFriendlyImageByConversion(const char* path, int& nativeOrder, void* buffer,
                                                 unsigned bufferSize);
    // Its second half: converts the decoded image to 8-bit, pixel-interleaved
    // CM_BGRA, ending in the caller's buffer when one is given (0 when it is
    // too small).
    int ConvertToFrame(void* buffer, unsigned bufferSize);
    // ReadOverlay through the class's own ReadMemFileImage (in place), then
    // the row copy into the target.
    int ReadOverlayThroughMemFile(void* block, int blockSize, TImage* target);
    // The row copy of ReadOverlay: the target takes this image's layout
    // fields and receives its rows, clipped to the shorter scanline and the
    // smaller height.
    int CopyRowsIntoOverlayTarget(TImage* target) const;
    // The row copy alone: this image's rows into the target's buffer at the
    // target's scanline, clipped as above and to the capacity in bytes of the
    // target's buffer (taken before its description changed); the
    // descriptions are untouched.
    int CopyRowsInto(TImage* target, uint64_t capacity) const;
    // ReadThumb of the formats that read the whole image and resize it:
    // completes the wanted size, reads with the class's own ReadImage, gives
    // the caller the full-size description and resizes.
    int ReadThumbThroughResize(const char* path, unsigned& width, unsigned& height,
                               TIMAGEINFO& description);
    // The buffer of a point-sampled thumbnail of bytes bytes: the current one
    // when it already holds this very image at full size (previous and the
    // caller's description equal full) and the thumbnail is full size, else
    // a new owned one. A caller description of zero width then receives the
    // full-size description. False when no buffer can be had; the image is
    // then without buffer.
    bool PrepareThumbBuffer(const TIMAGEINFO& previous, const TIMAGEINFO& full,
                            TIMAGEINFO& description, unsigned width, unsigned height,
                            uint64_t bytes);
    // The opening steps of GetPixelValueFromFile: clears the first valueCount
    // entries of values; false when entries are asked of a null array.
    static bool ClearPixelValues(int valueCount, unsigned* values);
    // Whether (x, y) lies inside the described image and valueCount reaches
    // channels; if so valueCount becomes channels and bitDepth depth.
    bool AcceptPixelRequest(int x, int y, int& valueCount, unsigned channels, int& bitDepth,
                            int depth) const;
    // The path form of ReadImageToRectBuffer: opens the file, calls the
    // file-handle form and closes it.
    int ReadImageToRectBufferFromPath(const char* path, int& nativeOrder, TIMAGEINFO& info,
                                      int destWidth, int rowCount, int firstRow,
                                      int destBitsPerPixel, void* destBuffer);

    TIMAGEINFO info;
    uint8_t* buffer8;
    uint16_t* buffer16;
    int external;

private:
    void CopyPixelsFrom(const TImage& source);

    const char* refusal = nullptr;
};
