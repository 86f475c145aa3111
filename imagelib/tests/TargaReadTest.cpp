// Reading Targa files: files written by ImageMagick and ffmpeg compared with
// ImageMagick's own decode, hand-made variants no tool writes, and the files
// every read refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "PixelMemory.h"
#include "RefusalReasons.h"
#include "TTGAImage.h"
#include "TargaFixtures.h"

namespace {

using namespace pixio::test;

std::string CaseName(const std::string& text)
{
    std::string name = text;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

}  // namespace

namespace pixio::test {
void PrintTo(const ReferenceTarga& file, std::ostream* out)
{
    *out << file.name;
}
}  // namespace pixio::test

namespace {

class ReferenceFile : public testing::TestWithParam<ReferenceTarga> {
protected:
    void SetUp() override
    {
        path = MakeReferenceTarga(GetParam());
        ASSERT_FALSE(path.empty()) << "the reference tool could not write " << GetParam().name;
    }
    std::string path;
};

TEST_P(ReferenceFile, DescriptionMatchesTheFile)
{
    const Bytes file = ReadBytes(path);
    ASSERT_GE(file.size(), 18u);
    const int colourType = GetParam().mapped ? 1 : GetParam().model == CM_GRAY ? 3 : 2;
    EXPECT_EQ(file[2], GetParam().runLength ? colourType + 8 : colourType)
        << "the fixture is not of the intended type";
    TTGAImage image;
    int nativeOrder = 0;
    ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
    EXPECT_EQ(nativeOrder, 1);
    EXPECT_EQ(image.GetColorModel(), GetParam().model);
    EXPECT_EQ(image.GetOrientation(), GetParam().orientation);
    EXPECT_EQ(image.GetWidth(), file[12] | (file[13] << 8));
    EXPECT_EQ(image.GetHeight(), file[14] | (file[15] << 8));
    EXPECT_EQ(image.GetImageBuffer(), nullptr);
}

// The frame the renderer gets is the picture ImageMagick decodes.
TEST_P(ReferenceFile, FrameMatchesImageMagick)
{
    TTGAImage image;
    Bytes pixels;
    ASSERT_TRUE(ReadFrameTopFirst(image, path, pixels));
    EXPECT_EQ(image.GetColorModel(), CM_BGRA);
    // ImageMagick widens 5-bit samples by scaling down (164 for 20), this
    // reader by repeating the bits (165), as its BMP reader does.
    const int tolerance = GetParam().sixteenBit ? 1 : 0;
    // A file without alpha bits (colour maps of 24-bit entries) is opaque:
    // every pixel must read 255. ImageMagick's own alpha for such a
    // run-length file is not used, since it depends on memory it leaves
    // unset (0 or 255 from one run to the next).
    const bool alphaBits = (ReadBytes(path).at(17) & 0x0F) != 0;
    EXPECT_TRUE(FrameMatchesReference(pixels, path, GetParam().model == CM_BGRA && alphaBits, tolerance));
}

// The file read from memory, copied or in place, gives the same pixels as
// the file read from disk, and single pixels read from the file agree.
TEST_P(ReferenceFile, MemoryAndPixelReadsAgreeWithTheFileRead)
{
    TTGAImage fromFile;
    int nativeOrder = 0;
    ASSERT_EQ(fromFile.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
    Bytes block = ReadBytes(path);
    for (int inPlace : {0, 1}) {
        TTGAImage fromMemory;
        ASSERT_EQ(fromMemory.ReadMemFileImage(block.data(), static_cast<unsigned>(block.size()),
                                              nativeOrder, inPlace),
                  1);
        EXPECT_EQ(fromMemory == fromFile, 1) << "inPlace " << inPlace;
    }
    const unsigned channels = fromFile.GetChannelNumber();
    const auto* buffer = static_cast<const uint8_t*>(fromFile.GetImageBuffer());
    TTGAImage probe;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{36, 20}}) {
        unsigned values[4] = {};
        int count = 4, depth = 0;
        ASSERT_EQ(probe.GetPixelValueFromFile(path.c_str(), x, y, count, values, depth), 1);
        ASSERT_EQ(count, static_cast<int>(channels));
        EXPECT_EQ(depth, 8);
        const uint8_t* pixel = buffer + (y * fromFile.GetWidth() + x) * channels;
        for (unsigned c = 0; c < channels; ++c)
            EXPECT_EQ(values[c], pixel[c] * 0x01010101u) << x << "," << y << " channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ReferenceFile, testing::ValuesIn(ReferenceTargas()),
                         [](const testing::TestParamInfo<ReferenceTarga>& info) {
                             return CaseName(info.param.name);
                         });

// Half-size thumbnails take every second pixel of every second stored row
// (of the files whose width halves; thumbnails of run-length files and of
// expanded pixels are resized and need a width that is a multiple of 4).
TEST(ReferenceThumbnails, HalfSizeTakesEverySecondPixel)
{
    for (const ReferenceTarga& file : ReferenceTargas()) {
        const std::string path = MakeReferenceTarga(file);
        ASSERT_FALSE(path.empty());
        TTGAImage full;
        int nativeOrder = 0;
        ASSERT_EQ(full.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
        const unsigned half = full.GetWidth() / 2;
        const bool readWhole = file.runLength || file.mapped || file.sixteenBit;
        if (full.GetWidth() % 2 != 0 || (readWhole && half % 4 != 0))
            continue;
        TTGAImage thumb;
        unsigned width = half, height = 0;
        TIMAGEINFO description = {};
        ASSERT_EQ(thumb.ReadThumb(path.c_str(), width, height, description), 1) << file.name;
        EXPECT_EQ(height, full.GetHeight() / 2);
        EXPECT_EQ(description.width, full.GetWidth());
        const unsigned channels = full.GetChannelNumber();
        const auto* big = static_cast<const uint8_t*>(full.GetImageBuffer());
        const auto* small = static_cast<const uint8_t*>(thumb.GetImageBuffer());
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                ASSERT_EQ(std::memcmp(small + (y * width + x) * channels,
                                      big + (2 * y * full.GetWidth() + 2 * x) * channels, channels),
                          0)
                    << file.name << " at " << x << "," << y;
    }
}

// Files no tool writes, made byte by byte: what each must read as, in stored
// row order.
struct HandMade {
    const char* name;
    TargaHeader header;
    Bytes payload;
    Bytes stored;  // expected buffer
    TORIENTATION orientation;
};

Bytes Repeated(const Bytes& pixel, unsigned times)
{
    Bytes out;
    for (unsigned i = 0; i < times; ++i)
        out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

const Bytes kP = {1, 2, 3}, kQ = {4, 5, 6}, kR = {7, 8, 9};
const Bytes kA = {1, 2, 3, 4}, kB = {5, 6, 7, 8};

std::vector<HandMade> HandMadeFiles()
{
    TargaHeader h2x1{.imageType = 2, .width = 2, .height = 1};
    TargaHeader withId = h2x1;
    withId.idLength = 200;
    TargaHeader withMap = h2x1;
    withMap.colorMapType = 1;
    withMap.colorMapLength = 5;
    withMap.colorMapEntrySize = 24;
    TargaHeader run6{.imageType = 10, .width = 6, .height = 1};
    TargaHeader raw3{.imageType = 10, .width = 3, .height = 1};
    TargaHeader crossing{.imageType = 10, .width = 3, .height = 2, .pixelDepth = 32};
    TargaHeader overlong{.imageType = 10, .width = 2, .height = 1};
    auto described = [&](uint8_t descriptor) {
        TargaHeader h = h2x1;
        h.descriptor = descriptor;
        return h;
    };
    return {
        {"ID field of 200 bytes", withId, Concat({kP, kQ}), Concat({kP, kQ}), OR_BOTTOMLEFT},
        {"colour map before true-colour pixels", withMap, Concat({kP, kQ}), Concat({kP, kQ}),
         OR_BOTTOMLEFT},
        {"run packet 0x85 makes six pixels", run6, Concat({{0x85}, kR}), Repeated(kR, 6),
         OR_BOTTOMLEFT},
        {"raw packet 0x02 holds three pixels", raw3, Concat({{0x02}, kP, kQ, kR}),
         Concat({kP, kQ, kR}), OR_BOTTOMLEFT},
        {"packets crossing rows", crossing, Concat({{0x83}, kA, {0x01}, kB, kA}),
         Concat({Repeated(kA, 4), kB, kA}), OR_BOTTOMLEFT},
        {"run packet cut at the end of the image", overlong, Concat({{0x85}, kQ}), Repeated(kQ, 2),
         OR_BOTTOMLEFT},
        {"descriptor 0x20 top-left", described(0x20), Concat({kP, kQ}), Concat({kP, kQ}), OR_TOPLEFT},
        {"descriptor 0x30 top-right", described(0x30), Concat({kP, kQ}), Concat({kP, kQ}),
         OR_TOPRIGHT},
        {"descriptor 0x10 bottom-right", described(0x10), Concat({kP, kQ}), Concat({kP, kQ}),
         OR_BOTTOMRIGHT},
        {"descriptor 0x08 alpha bits only", described(0x08), Concat({kP, kQ}), Concat({kP, kQ}),
         OR_BOTTOMLEFT},
    };
}

class HandMadeFile : public testing::TestWithParam<HandMade> {};

TEST_P(HandMadeFile, ReadsFromFileAndMemory)
{
    const HandMade& c = GetParam();
    Bytes file = MakeTarga(c.header, c.payload);
    const std::string path = TempPath(CaseName(c.name) + ".tga");
    WriteBytes(path, file);

    TTGAImage image;
    int nativeOrder = 0;
    ASSERT_EQ(image.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
    EXPECT_EQ(image.GetOrientation(), c.orientation);
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    EXPECT_EQ(Bytes(data, data + image.GetBufferByteSize()), c.stored);

    TTGAImage fromMemory;
    ASSERT_EQ(fromMemory.ReadMemFileImage(file.data(), static_cast<unsigned>(file.size()), nativeOrder, 0),
              1);
    EXPECT_EQ(fromMemory == image, 1);
}

// The display-ready read gives the stored pixels with an opaque alpha added
// to 24-bit ones (widened while read for uncompressed files, converted after
// decoding for run-length ones), wherever the pixel data begins.
TEST_P(HandMadeFile, DisplayReadWidensTheStoredPixels)
{
    const HandMade& c = GetParam();
    const std::string path = TempPath(CaseName(c.name) + ".tga");
    WriteBytes(path, MakeTarga(c.header, c.payload));
    Bytes expected = c.stored;
    if (c.header.pixelDepth == 24) {
        expected.clear();
        for (size_t i = 0; i < c.stored.size(); i += 3)
            expected.insert(expected.end(), {c.stored[i], c.stored[i + 1], c.stored[i + 2], 255});
    }

    TTGAImage image;
    int nativeOrder = 0;
    ASSERT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, nullptr, 0), 1);
    EXPECT_EQ(image.GetColorModel(), CM_BGRA);
    EXPECT_EQ(image.GetOrientation(), c.orientation);
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    EXPECT_EQ(Bytes(data, data + image.GetBufferByteSize()), expected);
}

INSTANTIATE_TEST_SUITE_P(Variants, HandMadeFile, testing::ValuesIn(HandMadeFiles()),
                         [](const testing::TestParamInfo<HandMade>& info) {
                             return CaseName(info.param.name);
                         });

// Colour maps of every entry size give their colours, indices outside the
// map opaque black; 16-bit pixels take alpha from their top bit only when
// the descriptor gives them one attribute bit.
TEST(TargaExpanded, MapEntriesAndSixteenBitPixels)
{
    struct Case {
        const char* name;
        TargaHeader header;
        Bytes map;
        Bytes pixels;
        Bytes expected;  // B, G, R, A
    };
    const Bytes black = {0, 0, 0, 255};
    const Case cases[] = {
        {"32-bit entries from index 2",
         {.imageType = 1, .colorMapFirst = 2, .colorMapLength = 2, .colorMapEntrySize = 32,
          .width = 4, .height = 1, .pixelDepth = 8},
         {10, 20, 30, 40, 50, 60, 70, 80},
         {2, 3, 1, 4},
         Concat({{10, 20, 30, 40}, {50, 60, 70, 80}, black, black})},
        {"24-bit entries",
         {.imageType = 1, .colorMapLength = 2, .colorMapEntrySize = 24, .width = 3, .height = 1,
          .pixelDepth = 8},
         {1, 2, 3, 4, 5, 6},
         {1, 0, 1},
         Concat({{4, 5, 6, 255}, {1, 2, 3, 255}, {4, 5, 6, 255}})},
        {"16-bit entries",
         {.imageType = 1, .colorMapLength = 2, .colorMapEntrySize = 16, .width = 2, .height = 1,
          .pixelDepth = 8},
         {0xFF, 0x7F, 0x1F, 0x00},
         {0, 1},
         Concat({{255, 255, 255, 255}, {255, 0, 0, 255}})},
        {"run-length indices",
         {.imageType = 9, .colorMapLength = 1, .colorMapEntrySize = 24, .width = 3, .height = 1,
          .pixelDepth = 8},
         {7, 8, 9},
         {0x82, 0},
         Repeated({7, 8, 9, 255}, 3)},
        {"5-5-5 pixels",
         {.imageType = 2, .width = 3, .height = 1, .pixelDepth = 16},
         {},
         {0x1F, 0x80, 0xE0, 0x03, 0x00, 0x7C},
         Concat({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}})},
        {"5-5-5 pixels with an alpha bit",
         {.imageType = 2, .width = 2, .height = 1, .pixelDepth = 16, .descriptor = 1},
         {},
         {0x1F, 0x80, 0x10, 0x42},
         Concat({{255, 0, 0, 255}, {132, 132, 132, 0}})},
        {"15-bit pixels, run-length",
         {.imageType = 10, .width = 2, .height = 1, .pixelDepth = 15},
         {},
         {0x81, 0x00, 0x7C},
         Repeated({0, 0, 255, 255}, 2)},
    };
    for (const Case& c : cases) {
        TargaHeader header = c.header;
        const bool mapped = header.imageType == 1 || header.imageType == 9;
        Bytes file = MakeTarga(header, Concat({c.map, c.pixels}));
        file[1] = mapped ? 1 : 0;
        const std::string path = TempPath("expanded.tga");
        WriteBytes(path, file);
        TTGAImage image;
        int order = 0;
        ASSERT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1) << c.name;
        EXPECT_EQ(image.GetColorModel(), CM_BGRA) << c.name;
        const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
        EXPECT_EQ(Bytes(data, data + image.GetBufferByteSize()), c.expected) << c.name;
        TTGAImage memory;
        ASSERT_EQ(memory.ReadMemFileImage(file.data(), static_cast<unsigned>(file.size()), order, 1), 1)
            << c.name;
        EXPECT_EQ(memory == image, 1) << c.name;
    }
}

// Image types, pixel depths and colour maps the reader does not know are
// refused by every read, with the reason.
TEST(TargaRefusals, EveryReadRefusesUnsupportedFiles)
{
    using namespace pixio::reasons;
    struct Case {
        uint8_t imageType, pixelDepth;
        const char* reason;
        uint8_t colorMapType = 0, entrySize = 24;
    };
    const Case cases[] = {{2, 8, kPixelBits},       {1, 8, kMissingColourMap},
                          {9, 8, kMissingColourMap}, {1, 16, kPixelBits, 1},
                          {1, 8, kColourMapEntries, 1, 8}, {3, 24, kPixelBits},
                          {11, 24, kPixelBits},     {0, 24, kUnknownImageType},
                          {32, 24, kUnknownImageType}, {3, 16, kPixelBits},
                          {11, 16, kPixelBits},     {10, 12, kPixelBits}};
    for (const Case& c : cases) {
        TargaHeader h{.colorMapType = c.colorMapType, .imageType = c.imageType,
                      .colorMapLength = 2, .colorMapEntrySize = c.entrySize, .width = 4,
                      .height = 2, .pixelDepth = c.pixelDepth};
        Bytes file = MakeTarga(h, Bytes(64, 0));
        const std::string path = TempPath("refused.tga");
        WriteBytes(path, file);
        const std::string label = "type " + std::to_string(c.imageType) + " depth " +
                                  std::to_string(c.pixelDepth);
        TTGAImage image;
        int order = 0, count = 4, depth = 0;
        unsigned values[4];
        unsigned width = 4, height = 0;
        TIMAGEINFO description = {};
        EXPECT_EQ(image.PeekImageInfo(path.c_str(), order), 0) << label;
        EXPECT_STREQ(image.GetRefusalReason(), c.reason) << label;
        EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0) << label;
        EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 0) << label;
        EXPECT_EQ(image.ReadMemFileImage(file.data(), static_cast<unsigned>(file.size()), order, 1), 0)
            << label;
        EXPECT_EQ(image.ReadThumb(path.c_str(), width, height, description), 0) << label;
        EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), 0, 0, count, values, depth), 0) << label;
        EXPECT_STREQ(image.GetRefusalReason(), c.reason) << label;
    }
}

TEST(TargaRefusals, DescriptionRectangleAndEmptyPaths)
{
    TargaHeader h{.imageType = 2, .width = 2, .height = 1};
    const std::string path = TempPath("plain.tga");
    WriteBytes(path, MakeTarga(h, Concat({kP, kQ})));
    TTGAImage image;
    int order = 0;
    TIMAGEINFO description = {};
    TRECT rect;
    EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, &description, nullptr), 0);
    EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, &rect), 0);
    EXPECT_EQ(image.ReadImage("", order, nullptr, 0, 1, nullptr, nullptr), 0);
    EXPECT_EQ(image.ReadImage(nullptr, order, nullptr, 0, 1, nullptr, nullptr), 0);
    EXPECT_EQ(image.PeekImageInfo(TempPath("missing.tga").c_str(), order), 0);
    EXPECT_EQ(image.ReadImageToRectBuffer(path.c_str(), order, description, 2, 1, 0, 24, nullptr), 0);
}

}  // namespace
