#include "PackedTestSupport.h"

namespace pixio::test {

Bytes FrameOf(const std::vector<uint16_t>& samples)
{
    Bytes frame;
    frame.reserve(samples.size() / 3 * 4);
    for (size_t i = 0; i + 2 < samples.size(); i += 3) {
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

}  // namespace pixio::test
