#pragma once
// Helpers of the pixio tests: files in the test's private temporary folder,
// reference tools run through the shell, an independent decode by
// ImageMagick, and hand-made Targa files.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TImage.h"

namespace pixio::test {

using Bytes = std::vector<uint8_t>;

// A path in this test process's own folder under the test's temporary
// folder ($TMPDIR, relocated by the test main).
std::string TempPath(const std::string& name);

// Runs a shell command; true when it exits with status 0.
bool Run(const std::string& command);
// Runs a shell command and returns its standard output.
Bytes Capture(const std::string& command, int* status = nullptr);

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

// The picture as ImageMagick shows it, top row first, 8 bits per sample, in
// the channel order named by map ("bgra", "bgr").
Bytes ReferencePixels(const std::string& path, const std::string& map);

// Compares a frame of 8-bit B, G, R, A pixels with ImageMagick's decode of
// the file: all four channels for files with alpha, else B, G, R with an
// opaque alpha. Describes the first difference larger than tolerance.
testing::AssertionResult FrameMatchesReference(const Bytes& frame, const std::string& path,
                                               bool hasAlpha, int tolerance = 0);

// What a refused read may leave in an object that held an image: its
// previous pixels under their previous description, or no pixels at all;
// never a buffer under a description it does not fit.
struct HeldImage {
    explicit HeldImage(const TImage& image) : buffer(image.GetImageBuffer())
    {
        image.GetImageInfo(info);
    }
    const void* buffer;
    TIMAGEINFO info{};
};
testing::AssertionResult KeepsOnlyFittingPixels(const TImage& image, const HeldImage& before);

// Reads a frame as the renderer does (display-ready read, then Flop for
// bottom-first orientations) and returns its rows, top row first.
bool ReadFrameTopFirst(TImage& image, const std::string& path, Bytes& pixels);

// A Targa header of 18 bytes; fields little-endian.
struct TargaHeader {
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 2;
    uint16_t colorMapFirst = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 24;
    uint8_t descriptor = 0;
};

// Header, ID field (idLength bytes of 'I'), colour map (zeros) and payload.
Bytes MakeTarga(const TargaHeader& header, const Bytes& payload);

// Run-length packets for pixels of channels bytes, packets crossing rows:
// runs of equal pixels become run packets, everything else raw packets.
Bytes EncodeTargaRle(const Bytes& pixels, unsigned channels);

// A test pattern of width x height pixels of channels bytes, every byte
// depending on its position so that misplaced pixels show.
Bytes Pattern(unsigned width, unsigned height, unsigned channels, unsigned seed = 0);

}  // namespace pixio::test
