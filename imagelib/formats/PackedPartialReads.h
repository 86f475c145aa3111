#pragma once
// The reads of part of a Cineon or DPX file, shared by both formats like
// PackedImageSteps (whose header read they use): a point-sampled thumbnail,
// one pixel, and a band of packed rows into a caller's surface.
#include <cstdint>

#include "TImage.h"

namespace pixio {

class InputFile;

template <class Image>
class PackedPartialReads {
public:
    // An 8-bit B, G, R thumbnail sampled from the stored rows.
    static int ReadThumb(Image& image, const char* path, unsigned& width, unsigned& height,
                         TIMAGEINFO& description);
    // The R, G, B samples of one stored pixel, scaled to 32 bits; x counts
    // from the left of the picture, y is the stored row.
    static int GetPixelValueFromFile(Image& image, const char* path, int x, int y, int& valueCount,
                                     unsigned* values, int& bitDepth);
    // Packed rows from firstRow, in the file's byte order, into rows of
    // destWidth words; description receives the layout as 8-bit B, G, R, A.
    static int ReadImageToRectBuffer(Image& image, void* handle, int& nativeOrder,
                                     TIMAGEINFO& description, int destWidth, int rowCount,
                                     int firstRow, int destBitsPerPixel, void* destBuffer);

private:
    // The thumbnail and the pixel of a file read sample by sample (no packed
    // words): through a whole read, the pixel's samples in stored channel
    // order at the decoded depth.
    static int ThumbOfSamples(Image& image, const char* path, unsigned& width, unsigned& height,
                              TIMAGEINFO& description);
    static int PixelOfSamples(Image& image, const char* path, int x, int y, int& valueCount,
                              unsigned* values, int& bitDepth);
    // Fills the thumbnail buffer from the rows of the open file.
    static bool SampleRows(Image& image, InputFile& file, bool swapped, unsigned width,
                           unsigned height);
};

}  // namespace pixio
