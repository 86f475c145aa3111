/*
 * Wraps one lazily created libturbojpeg compressor, reused for every image, and the buffer-size
 * bound that callers check before handing over an output block.
 */
#include "JpegCompressor.h"

#include <turbojpeg.h>

#include <algorithm>

namespace movieengine {
namespace {

constexpr int kSubsampling = TJSAMP_420;
constexpr int kMaxDimension = 65500;  // largest JPEG side

}  // namespace

int JpegQuality(CodecQ quality)
{
    // Computed in 64 bits so a large quality cannot overflow: 0x200 gives 50, 0x3FF gives 99, and
    // 0 is clamped up to 1.
    const uint64_t scaled = static_cast<uint64_t>(quality) * 100 / codecLosslessQuality;
    return static_cast<int>(std::clamp<uint64_t>(scaled, 1, 100));
}

JpegCompressor::~JpegCompressor()
{
    if (handle)
        tjDestroy(handle);
}

size_t JpegCompressor::MaxSize(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
        return 0;
    const unsigned long size = tjBufSize(width, height, kSubsampling);
    // tjBufSize reports an invalid size as -1, which becomes 0 here.
    return size == static_cast<unsigned long>(-1) ? 0 : size;
}

size_t JpegCompressor::Compress(const unsigned char* pixels, int width, int height, int pitch, int bitsPerPixel,
                                bool bottomUp, CodecQ quality, unsigned char* out)
{
    if (!handle)
        handle = tjInitCompress();
    if (!handle || MaxSize(width, height) == 0)
        return 0;
    const int format = bitsPerPixel == 32 ? TJPF_BGRX : TJPF_BGR;
    // TJFLAG_NOREALLOC makes the library write into out without reallocating it, which is why out
    // must hold MaxSize bytes.
    const int flags = TJFLAG_NOREALLOC | (bottomUp ? TJFLAG_BOTTOMUP : 0);
    unsigned long size = 0;
    if (tjCompress2(handle, pixels, width, pitch, height, format, &out, &size, kSubsampling, JpegQuality(quality), flags) != 0)
        return 0;
    return size;
}

}  // namespace movieengine
