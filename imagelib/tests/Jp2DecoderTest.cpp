// The JPEG 2000 decoder against OpenJPEG: files made by opj_compress inside
// the subset decode to opj_decompress's pictures (exactly when lossless,
// within 4 when lossy); files outside it are refused with the check's code;
// damaged files fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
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

// Samples of more than 8 bits keep their top 8 bits (the level shift is
// half of the component's own range).
TEST(Jp2DecodeDepth, DeeperSamplesKeepTheirTopBits)
{
    for (unsigned bits : {12u, 16u}) {
        const Picture source = SmoothPicture(41, 19, 3);
        const unsigned top = (1u << bits) - 1;
        // A PNM of two bytes a sample, big-endian, each 8-bit value spread
        // over the wider range with low bits that must be dropped.
        const std::string header = "P6\n41 19\n" + std::to_string(top) + "\n";
        Bytes pnm(header.begin(), header.end());
        for (size_t i = 0; i < source.samples.size(); ++i) {
            const unsigned wide = (source.samples[i] << (bits - 8)) | (i % (1u << (bits - 8)));
            pnm.push_back(static_cast<uint8_t>(wide >> 8));
            pnm.push_back(static_cast<uint8_t>(wide));
        }
        const std::string input = TempPath("deep.ppm");
        WriteBytes(input, pnm);
        const std::string file = TempPath("deep.jp2");
        ASSERT_TRUE(pixio::test::Run("opj_compress -i '" + input + "' -o '" + file + "' -n 3"));
        const std::string picture = TempPath("deep.bmp");
        JP2Decoder::Decode(file, picture);
        EXPECT_EQ(ReadDecoderPicture(picture).samples, source.samples) << bits << " bits";
    }
}

// A one-component file with a palette (inserted into the header box of an
// OpenJPEG file) decodes to the palette's colours, as OpenJPEG shows them.
TEST(Jp2DecodeDepth, PaletteIndicesGiveTheirColours)
{
    Picture indices = SmoothPicture(33, 17, 1);
    for (uint8_t& v : indices.samples)
        v = static_cast<uint8_t>(v / 64);
    const std::string file = TempPath("palette.jp2");
    ASSERT_TRUE(Compress(indices, file, "-n 3"));
    Bytes bytes = ReadBytes(file);
    // pclr: 4 entries of 3 columns of 8 bits; cmap: component 0 through
    // the palette to columns 0, 1, 2 for red, green and blue.
    const Bytes pclr = {0, 0, 0, 8 + 3 + 3 + 12, 'p', 'c', 'l', 'r', 0, 4, 3, 7, 7, 7,
                        10, 20, 30, 40, 50, 60, 70, 80, 90, 200, 150, 100};
    const Bytes cmap = {0, 0, 0, 20, 'c', 'm', 'a', 'p', 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 2};
    const size_t header = static_cast<size_t>(
        std::search(bytes.begin(), bytes.end(), std::begin("jp2h"), std::end("jp2h") - 1) - bytes.begin()) - 4;
    const size_t length = size_t{bytes[header + 2]} << 8 | bytes[header + 3];
    ASSERT_LT(length + pclr.size() + cmap.size(), 256u * 256u);
    Bytes boxes = pclr;
    boxes.insert(boxes.end(), cmap.begin(), cmap.end());
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(header + length), boxes.begin(), boxes.end());
    const size_t grown = length + boxes.size();
    bytes[header + 2] = static_cast<uint8_t>(grown >> 8);
    bytes[header + 3] = static_cast<uint8_t>(grown);
    WriteBytes(file, bytes);

    const Picture reference = ReferenceDecode(file);
    ASSERT_EQ(reference.channels, 3u);
    const std::string picture = TempPath("palette.bmp");
    JP2Decoder::Decode(file, picture);
    const Picture decoded = ReadDecoderPicture(picture);
    EXPECT_EQ(decoded.samples, reference.samples);
    const uint8_t first[3] = {decoded.samples[0], decoded.samples[1], decoded.samples[2]};
    const uint8_t entry = indices.samples[0];
    const uint8_t table[4][3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {200, 150, 100}};
    EXPECT_EQ(first[0], table[entry][0]);
    EXPECT_EQ(first[2], table[entry][2]);
}

}  // namespace
