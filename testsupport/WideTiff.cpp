/*
 * Writes a one-row Deflate TIFF of all-zero samples without ever building the uncompressed row:
 * the zeros are compressed here and handed to libtiff as raw strips. A planar file gets one strip
 * per sample, each a full row of one channel, and a contiguous file gets one strip holding every
 * channel. Every strip reuses the same compressed bytes.
 */
#include "WideTiff.h"

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace widetiff {
namespace {

// A zlib stream of count zero bytes, compressed a megabyte at a time.
std::vector<uint8_t> DeflatedZeros(uint64_t count)
{
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const std::vector<uint8_t> zeros(1 << 20, 0);
    std::vector<uint8_t> out;
    uint8_t chunk[1 << 16];
    uint64_t left = count;
    int flush = Z_NO_FLUSH;
    do {
        // The same megabyte of zeros is fed in again on each pass. Z_FINISH goes with the last
        // piece, so a count of 0 still gives a finished, empty stream.
        const uInt take = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
        left -= take;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = take;
        // Keeps draining while deflate fills the whole 64 KiB chunk; room left over means it has
        // no more output to give for this input and flush.
        do {
            stream.next_out = chunk;
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

}  // namespace

bool WriteWideTiff(const WideTiff& wide, const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, wide.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, wide.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, wide.samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, wide.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, wide.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1u);
    const unsigned strips = wide.planar ? wide.samples : 1;
    // Widened to 64 bits before multiplying: kWideGrey16 gives 268435460*16/8 = 536870920 bytes,
    // and kWidePlanarRgb gives 536870916 bytes for each of its three planes.
    const uint64_t stripBytes = uint64_t{wide.width} * wide.bits / 8 * (wide.planar ? 1 : wide.samples);
    const std::vector<uint8_t> strip = DeflatedZeros(stripBytes);
    bool written = true;
    for (unsigned s = 0; s < strips; ++s)
        written = written && TIFFWriteRawStrip(tif, s, const_cast<uint8_t*>(strip.data()),
                                               static_cast<tmsize_t>(strip.size())) >= 0;
    TIFFClose(tif);
    return written;
}

}  // namespace widetiff
