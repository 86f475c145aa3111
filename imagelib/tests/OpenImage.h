#pragma once
// A TImage whose protected conversions the tests may call, built from
// sample values.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "TImage.h"

namespace pixio::test {

class OpenImage : public TImage {
public:
    using TImage::ChangeBitDepth;
    using TImage::ChangeColorModel;
    using TImage::ChangeInterleaveMode;
    using TImage::ResizeNN;
    using TImage::TImage;

    // An owned image of the given layout holding samples (bytes at depth 8,
    // words at depth 16).
    static OpenImage Make(unsigned width, unsigned height, unsigned depth, TCOLORMODEL model,
                          TINTLMODE mode, std::initializer_list<unsigned> samples)
    {
        return Make(width, height, depth, model, mode, std::vector<unsigned>(samples));
    }

    static OpenImage Make(unsigned width, unsigned height, unsigned depth, TCOLORMODEL model,
                          TINTLMODE mode, const std::vector<unsigned>& samples)
    {
        TIMAGEINFO d = {width, height, depth, FF_NONE, mode, OR_TOPLEFT, model};
        OpenImage image(d, 0.0f);
        for (size_t i = 0; i < samples.size(); ++i) {
            if (depth == 8)
                static_cast<uint8_t*>(image.GetImageBuffer())[i] = static_cast<uint8_t>(samples[i]);
            else
                static_cast<uint16_t*>(image.GetImageBuffer())[i] = static_cast<uint16_t>(samples[i]);
        }
        return image;
    }

    // The samples of the buffer, GetBufferByteSize() bytes worth.
    std::vector<unsigned> Samples() const
    {
        std::vector<unsigned> out;
        const unsigned bytes = GetBufferByteSize();
        if (GetBitDepth() == 8) {
            const auto* p = static_cast<const uint8_t*>(GetImageBuffer());
            out.assign(p, p + bytes);
        } else {
            const auto* p = static_cast<const uint16_t*>(GetImageBuffer());
            out.assign(p, p + bytes / 2);
        }
        return out;
    }

    int External() const { return external; }
};

}  // namespace pixio::test
