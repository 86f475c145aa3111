#pragma once
// Helpers of the Cineon and DPX tests: the classes with their packing steps
// opened to the tests, one body run on the class a file name asks for, and
// the frames the reference decode predicts.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "TCINImage.h"
#include "TDPXImage.h"

namespace pixio::test {

template <class Image>
class OpenPacked : public Image {
public:
    using Image::Image;
    using Image::Pack;
    using Image::Unpack;

    int External() const { return this->external; }
};

// Runs body on a fresh OpenPacked object of the class for name's extension.
template <class Body>
void WithPackedImage(const std::string& name, Body body)
{
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".cin") == 0) {
        OpenPacked<TCINImage> image;
        body(image);
    } else {
        OpenPacked<TDPXImage> image;
        body(image);
    }
}

// The 8-bit B, G, R, A frame of 10-bit R, G, B samples: the top 8 bits of
// each, alpha opaque.
Bytes FrameOf(const std::vector<uint16_t>& samples);

// The bytes of the image's buffer, GetBufferByteSize() of them.
Bytes BufferOf(const TImage& image);

// Equal byte strings; else where they first differ, as pixels of channels.
testing::AssertionResult SamePixels(const Bytes& actual, const Bytes& expected, unsigned channels);
// B, G, R, A pixels equal within tolerance in every byte; else the first
// that differs more.
testing::AssertionResult FramesNear(const Bytes& actual, const Bytes& expected, int tolerance);

// The renderer's display-ready read of path gives expected, width x height
// B, G, R, A pixels within tolerance: in the image's own buffer, in a
// caller's buffer of that size (a smaller one is refused), and through an
// overlay of the file's bytes.
void ExpectFrameEveryWay(TImage& image, const std::string& path, const Bytes& expected,
                         unsigned width, unsigned height, int tolerance);

}  // namespace pixio::test
