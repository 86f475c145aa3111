#pragma once
// JPEG 2000 files for the tests, made at test time by OpenJPEG's
// opj_compress from pictures written here, and the reference decode by
// opj_decompress (one thread).
#include <string>

#include "ImageTestSupport.h"

namespace pixio::test {

// A picture of 8-bit samples, rows top first, channels interleaved.
struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    unsigned channels = 0;
    Bytes samples;
};

// Smooth shapes with a little texture, different in every channel.
Picture SmoothPicture(unsigned width, unsigned height, unsigned channels);
// Every sample depending on its position (hard for the coder, exact in
// lossless files).
Picture BusyPicture(unsigned width, unsigned height, unsigned channels);

// Compresses the picture with opj_compress and the given options into path
// (the extension picks JP2 or a raw codestream); false when the tool fails.
bool Compress(const Picture& picture, const std::string& path, const std::string& options);

// opj_decompress's decode of a file; empty samples when it fails.
Picture ReferenceDecode(const std::string& path);

// The samples of a BMP picture written by the decoder, rows top first, in
// R, G, B order (or grey), as the reference gives them.
Picture ReadDecoderPicture(const std::string& path);

// Largest difference between two pictures of equal shape, and their PSNR.
int LargestDifference(const Picture& a, const Picture& b);
double Psnr(const Picture& a, const Picture& b);

}  // namespace pixio::test
