#pragma once
// JPEG files for the tests, made in the test's temporary folder from one
// source picture: files written by cjpeg, ImageMagick and ffmpeg, variants
// derived from them byte by byte (markers removed, added or renumbered), and
// the decode of libjpeg-turbo's djpeg as the expected picture.
#include <string>
#include <vector>

#include "ImageTestSupport.h"

namespace pixio::test {

struct JpegFixture {
    std::string name;
    // Shell command writing the file: {in} the source picture (PPM), {out}
    // the JPEG.
    std::string command;
    unsigned width;
    unsigned height;
    Bytes (*derive)(const Bytes&) = nullptr;  // applied to the written file

    friend void PrintTo(const JpegFixture& file, std::ostream* out) { *out << file.name; }
};

// The source picture of width x height: smooth gradients with sharp edges
// and noise, so that every block has AC energy and chroma varies.
Bytes JpegSourcePixels(unsigned width, unsigned height);  // R, G, B
std::string WriteJpegSource(unsigned width, unsigned height);  // its PPM file

// The fixture's file, made when missing; "" when a tool failed.
std::string MakeJpegFixture(const JpegFixture& fixture);

// djpeg's decode (accurate integer transform, triangle up-sampling) as
// B, G, R rows, unpadded; empty when djpeg fails.
Bytes DjpegBgr(const std::string& path, unsigned& width, unsigned& height);

// Derivations.
Bytes WithoutApp0(const Bytes& file);
Bytes WithExtraSegments(const Bytes& file);  // APP1, APP15 and COM after SOI
Bytes AsSof1(const Bytes& file);
Bytes AsSof3(const Bytes& file);
Bytes AsPrecision12(const Bytes& file);
Bytes WithAdobeTransform0(const Bytes& file);  // YCCK samples taken as CMYK

// The offset of the first marker of the given code, or 0 when none.
size_t FindJpegMarker(const Bytes& file, uint8_t code);
// The offset of the first byte of entropy-coded data after the first SOS.
size_t FirstScanData(const Bytes& file);

// Peak signal-to-noise ratio of two equal-sized sample arrays, in dB.
double Psnr(const Bytes& a, const Bytes& b);

}  // namespace pixio::test
