/*
 * Builds and compares the byte strings the Cineon and DPX tests check, and checks a decoder's
 * display-ready read three ways. FrameOf predicts the 8-bit B, G, R, A frame of 10-bit samples,
 * and BufferOf copies an image's buffer out. SamePixels and FramesNear compare two byte strings
 * and report the first bad byte as a pixel and channel. ExpectFrameEveryWay reads one file into
 * the image's own buffer, into a caller's buffer and through an overlay, and checks each result
 * with BufferOf and FramesNear.
 */
#include "PackedTestSupport.h"

#include <cstdlib>

namespace pixio::test {

Bytes FrameOf(const std::vector<uint16_t>& samples)
{
    Bytes frame;
    // Each full triple gives four bytes. The loop condition drops a trailing one or two samples
    // and keeps i + 2 in range, so 7 samples give 8 bytes.
    frame.reserve(samples.size() / 3 * 4);
    for (size_t i = 0; i + 2 < samples.size(); i += 3) {
        // Shifting right by 2 keeps the top 8 of 10 bits, so 1023 gives 255 and 514 gives 128. The
        // third sample, blue, is pushed first.
        frame.push_back(static_cast<uint8_t>(samples[i + 2] >> 2));
        frame.push_back(static_cast<uint8_t>(samples[i + 1] >> 2));
        frame.push_back(static_cast<uint8_t>(samples[i] >> 2));
        frame.push_back(255);
    }
    return frame;
}

Bytes BufferOf(const TImage& image)
{
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    // An image with no buffer gives an empty string, which fails the size check against any
    // non-empty expected frame.
    if (!data)
        return {};
    return Bytes(data, data + image.GetBufferByteSize());
}

testing::AssertionResult SamePixels(const Bytes& actual, const Bytes& expected, unsigned channels)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure()
               << actual.size() << " bytes where " << expected.size() << " were expected";
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i])
            return testing::AssertionFailure()
                   << "pixel " << i / channels << " channel " << i % channels << ": "
                   << int(actual[i]) << ", expected " << int(expected[i]);
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult FramesNear(const Bytes& actual, const Bytes& expected, int tolerance)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure()
               << actual.size() << " bytes where " << expected.size() << " were expected";
    for (size_t i = 0; i < actual.size(); ++i)
        if (std::abs(int(actual[i]) - int(expected[i])) > tolerance)
            return testing::AssertionFailure()
                   << "pixel " << i / 4 << " channel " << i % 4 << ": " << int(actual[i])
                   << ", expected " << int(expected[i]);
    return testing::AssertionSuccess();
}

void ExpectFrameEveryWay(TImage& image, const std::string& path, const Bytes& expected,
                         unsigned width, unsigned height, int tolerance)
{
    int nativeOrder = -1;
    ASSERT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, nullptr, 0), 1);
    EXPECT_EQ(image.GetBitDepth(), 8u);
    EXPECT_EQ(image.GetColorModel(), CM_BGRA);
    EXPECT_TRUE(FramesNear(BufferOf(image), expected, tolerance));

    // The buffer is exactly the frame's size, and the read must then decode into it in place, as
    // the pointer check after it shows.
    Bytes caller(expected.size(), 0);
    ASSERT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, caller.data(),
                                                 static_cast<unsigned>(caller.size())),
              1);
    EXPECT_EQ(image.GetImageBuffer(), caller.data());
    EXPECT_TRUE(FramesNear(caller, expected, tolerance));
    // A buffer one byte short of the frame is refused with 0.
    EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, caller.data(),
                                                 static_cast<unsigned>(caller.size() - 1)),
              0);

    Bytes block = ReadBytes(path);
    // The overlay target is an 8-bit, top-left B, G, R, A image of the expected size, filled from
    // the file's bytes held in memory.
    TIMAGEINFO layout = {width, height, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
    TImage target(layout, 0.0f);
    ASSERT_EQ(image.ReadOverlay(block.data(), static_cast<int>(block.size()), &target, nullptr, 1),
              1);
    EXPECT_TRUE(FramesNear(BufferOf(target), expected, tolerance));
}

}  // namespace pixio::test
