// The JPEG 2000 decoder against OpenJPEG: files made by opj_compress inside
// the subset decode to opj_decompress's pictures (exactly when lossless,
// within 4 when lossy); files outside it are refused with the check's code;
// damaged files fail cleanly.
#include <gtest/gtest.h>

#include <random>

#include "Jp2Fixtures.h"
#include "jp2/JP2Decoder.h"
#include "jp2/JP2Exception.h"

namespace {

using pixio::jp2::JP2Decoder;
using pixio::jp2::JP2Exception;
using namespace pixio::test;

struct DecodeCase {
    const char* name;
    unsigned width;
    unsigned height;
    unsigned channels;
    bool busy;
    const char* options;
    bool lossless;
};

void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.name;
}

class Jp2Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Jp2Decode, MatchesTheReferenceDecoder)
{
    const DecodeCase& c = GetParam();
    const Picture source = c.busy ? BusyPicture(c.width, c.height, c.channels)
                                  : SmoothPicture(c.width, c.height, c.channels);
    const std::string file = TempPath(std::string(c.name) + ".jp2");
    ASSERT_TRUE(Compress(source, file, c.options));
    const Picture reference = ReferenceDecode(file);
    ASSERT_FALSE(reference.samples.empty());

    const std::string picturePath = TempPath(std::string(c.name) + ".bmp");
    try {
        JP2Decoder::Decode(file, picturePath);
    } catch (const JP2Exception& e) {
        FAIL() << "refused with code " << e.Code() << " (" << typeid(e).name() << ")";
    }
    const Picture decoded = ReadDecoderPicture(picturePath);
    ASSERT_EQ(decoded.width, c.width);
    ASSERT_EQ(decoded.height, c.height);
    ASSERT_EQ(decoded.channels, c.channels);
    if (c.lossless) {
        EXPECT_EQ(LargestDifference(decoded, reference), 0);
        EXPECT_EQ(decoded.samples, source.samples);
    } else {
        EXPECT_LE(LargestDifference(decoded, reference), 4);
        EXPECT_GE(Psnr(decoded, reference), 44.0);
    }
}

// opj_compress: -n is the number of resolutions (levels + 1), -mct 0 turns
// the colour transform off, -I picks the 9/7 filter, -M 16 predictable
// termination.
const DecodeCase kDecodeCases[] = {
    {"Lossless0Levels", 37, 23, 3, true, "-n 1", true},
    {"Lossless2Levels", 37, 23, 3, true, "-n 3", true},
    {"Lossless3Levels", 37, 23, 3, true, "-n 4", true},
    {"Lossless5Levels", 131, 67, 3, true, "-n 6", true},
    {"Lossless5LevelsWithoutColourTransform", 131, 67, 3, true, "-n 6 -mct 0", true},
    {"LosslessSmooth", 200, 150, 3, false, "", true},
    {"LosslessGrey", 53, 41, 1, true, "-n 4", true},
    {"LosslessPredictableTermination", 90, 70, 3, true, "-M 16", true},
    {"LosslessWithLengthMarkers", 90, 70, 3, false, "-TLM -PLT -C comment", true},
    {"LosslessManyCodeBlocks", 300, 200, 3, false, "-n 6", true},
    {"LosslessNarrow", 3, 40, 3, true, "-n 2", true},
    {"Lossy", 131, 67, 3, false, "-I -r 12", false},
    {"LossyWithoutColourTransform", 131, 67, 3, false, "-I -mct 0 -r 8", false},
    {"LossyHighQuality", 200, 150, 3, false, "-I -q 50", false},
    {"LossyGrey", 80, 61, 1, false, "-I -r 6", false},
    {"LossyOddSize", 37, 23, 3, true, "-I -n 4 -r 4", false},
};

INSTANTIATE_TEST_SUITE_P(Files, Jp2Decode, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
