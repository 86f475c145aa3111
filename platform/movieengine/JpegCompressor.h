#pragma once
// Photo-JPEG compression of a rectangle of a bitmap, straight from its rows,
// with libturbojpeg. Colour is subsampled 4:2:0, as the movie players this
// format is made for expect.
#include "MovieEngine.h"

#include <cstddef>
#include <cstdint>

namespace movieengine {

// The JPEG quality (1..100) for a codec quality: linear on the codec scale,
// whose maximum codecLosslessQuality (0x400) gives 100. Low (0x100) gives 25,
// Normal (0x200) 50, High (0x300) 75.
int JpegQuality(CodecQ quality);

class JpegCompressor {
public:
    JpegCompressor() = default;
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;
    ~JpegCompressor();

    // Bytes that a compressed image of width x height never exceeds; 0 when
    // the size is out of the format's range.
    static size_t MaxSize(int width, int height);

    // Compresses the width x height pixels at pixels (rows pitch bytes apart,
    // top row first or, with bottomUp, last) into out, which holds at least
    // MaxSize(width, height) bytes. Returns the compressed size, 0 on failure.
    size_t Compress(const unsigned char* pixels, int width, int height, int pitch, int bitsPerPixel, bool bottomUp,
                    CodecQ quality, unsigned char* out);

private:
    void* handle = nullptr;
};

}  // namespace movieengine
