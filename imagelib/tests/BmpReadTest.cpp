// Reading BMP files: files written by ImageMagick and ffmpeg and the
// variants no tool writes (top-down rows, the "MB" byte order), compared
// with ImageMagick's own decode; every read path agreeing with the whole
// read; the files every read refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ByteOrder.h"
#include "FormatFixtures.h"
#include "ImageTestSupport.h"
#include "RefusalReasons.h"
#include "TBMPImage.h"

namespace {

using namespace pixio::test;

// Copies exactly GetBufferByteSize() bytes of the image's pixel buffer. When there is no buffer it
// returns an empty Bytes, so a comparison against expected pixels fails as an ordinary mismatch
// and nothing reads through a null pointer.
Bytes BufferOf(const TImage& image)
{
    const auto* data = static_cast<const uint8_t*>(image.GetImageBuffer());
    return data ? Bytes(data, data + image.GetBufferByteSize()) : Bytes();
}

// Each parameter is one fixture file. SetUp writes it with MakeFixture, asserts that the tool
// produced it, and records the file whose header and ImageMagick decode serve as the expected
// values.
class BmpFile : public testing::TestWithParam<FixtureFile> {
protected:
    void SetUp() override
    {
        path = MakeFixture(BmpFixtures(), GetParam().name);
        ASSERT_FALSE(path.empty()) << "the reference tool could not write " << GetParam().name;
        reference = ReferenceOf(BmpFixtures(), GetParam().name);
    }
    // Names containing "_mb" are the "MB" byte-order variants. DescriptionMatchesTheFile expects
    // the reader to report nativeOrder 0 for these and 1 for every other file.
    bool Swapped() const { return GetParam().name.find("_mb") != std::string::npos; }

    // path is the file handed to the reader. reference is the file whose header bytes and
    // ImageMagick decode are compared against.
    std::string path, reference;
};

TEST_P(BmpFile, DescriptionMatchesTheFile)
{
    // The reference file's header gives the expected size: width at byte 18 and height at byte 22,
    // each a little-endian 32-bit value.
    const Bytes file = ReadBytes(reference);
    TBMPImage image;
    // Starts at -1 rather than 0 or 1, so the checks below only pass if PeekImageInfo actually
    // writes it.
    int nativeOrder = -1;
    ASSERT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder), 1);
    EXPECT_EQ(nativeOrder, Swapped() ? 0 : 1);
    EXPECT_EQ(image.GetColorModel(), GetParam().model);
    EXPECT_EQ(image.GetOrientation(), GetParam().orientation);
    EXPECT_EQ(image.GetWidth(), pixio::LoadLE32(&file[18]));
    EXPECT_EQ(image.GetHeight(), pixio::LoadLE32(&file[22]));
    // Peeking fills in the description only; no pixel buffer may be allocated.
    EXPECT_EQ(image.GetImageBuffer(), nullptr);
}

// The frame the renderer gets is the picture ImageMagick decodes from the
// tool-written file.
TEST_P(BmpFile, FrameMatchesImageMagick)
{
    TBMPImage image;
    Bytes pixels;
    // Whatever the stored pixel layout, the frame must come out as BGRA. hasAlpha tells
    // FrameMatchesReference whether the alpha channel is compared too.
    ASSERT_TRUE(ReadFrameTopFirst(image, path, pixels));
    EXPECT_EQ(image.GetColorModel(), CM_BGRA);
    EXPECT_TRUE(FrameMatchesReference(pixels, reference, GetParam().hasAlpha));
}

// Reads from memory (copied or in place), single pixels and bands of rows
// agree with the whole read.
TEST_P(BmpFile, EveryReadAgreesWithTheWholeRead)
{
    TBMPImage whole;
    int nativeOrder = 0;
    // The nativeOrder this read reports is passed on unchanged to the memory reads below.
    ASSERT_EQ(whole.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
    Bytes block = ReadBytes(path);
    // Both the copying read (0) and the in-place read (1) run against the same block. The block is
    // declared outside the loop, so it outlives every memory image.
    for (int inPlace : {0, 1}) {
        TBMPImage memory;
        ASSERT_EQ(memory.ReadMemFileImage(block.data(), static_cast<unsigned>(block.size()),
                                          nativeOrder, inPlace),
                  1);
        // The image comparison operator returns an int, so the result is compared with 1.
        EXPECT_EQ(memory == whole, 1) << "inPlace " << inPlace;
    }

    const Bytes pixels = BufferOf(whole);
    // Samples are 8-bit, so pixel (x, y) starts at byte y * stride + x * channels of the whole
    // read's buffer.
    const unsigned stride = whole.GetScanlineSize();
    const unsigned channels = whole.GetChannelNumber();
    TBMPImage probe;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{36, 20}}) {
        unsigned values[4] = {};
        // On input, count is the capacity of values. On output it is the number of channels
        // written, which must equal the whole read's channel count.
        int count = 4, depth = 0;
        ASSERT_EQ(probe.GetPixelValueFromFile(path.c_str(), x, y, count, values, depth), 1);
        ASSERT_EQ(count, static_cast<int>(channels));
        const uint8_t* pixel = &pixels[y * stride + x * channels];
        for (unsigned c = 0; c < channels; ++c)
            EXPECT_EQ(values[c], pixel[c] * 0x01010101u) << x << "," << y << " " << c;
    }

    // Rows 1 to 3 into rows three pixels wider than the image; run-length
    // rows have no place in the file to start from.
    const unsigned destWidth = whole.GetWidth() + 3;
    // Rows are rounded up to a multiple of 4 bytes. For example, 37 pixels of 3 channels take 111
    // bytes, and (111 + 3) & ~3 gives 112.
    const unsigned destStride = (destWidth * channels + 3) & ~3u;
    // Only the first GetWidth() * channels bytes of each band row are compared, so the three extra
    // pixels and the padding stay unchecked.
    Bytes band(destStride * 3, 0xEE);
    TIMAGEINFO description = {};
    TBMPImage bander;
    const int banded = bander.ReadImageToRectBuffer(path.c_str(), nativeOrder, description,
                                                    static_cast<int>(destWidth), 3, 1,
                                                    channels * 8, band.data());
    // A run-length file has to refuse the band and give the run-length reason; nothing else is
    // checked for it.
    if (GetParam().runLength) {
        EXPECT_EQ(banded, 0);
        EXPECT_STREQ(bander.GetRefusalReason(), pixio::reasons::kBandOfRunLength);
        return;
    }
    ASSERT_EQ(banded, 1);
    TIMAGEINFO full;
    whole.GetImageInfo(full);
    // The description filled in by the banded read must equal the whole read's description.
    EXPECT_EQ(description, full);
    // Band row r holds image row r + 1, because the band starts at row 1.
    for (unsigned row = 0; row < 3; ++row)
        EXPECT_EQ(std::memcmp(&band[row * destStride], &pixels[(row + 1) * stride],
                              whole.GetWidth() * channels),
                  0)
            << "row " << row;
}

// Half-size thumbnails take every second pixel of every second stored row,
// in padded rows like the image.
TEST_P(BmpFile, HalfSizeThumbnailTakesEverySecondPixel)
{
    TBMPImage full;
    int nativeOrder = 0;
    ASSERT_EQ(full.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
    TBMPImage thumb;
    // The requested width is half the full width. The height goes in as 0 and must come back as
    // half the full height, rounded down.
    unsigned width = full.GetWidth() / 2, height = 0;
    TIMAGEINFO description = {};
    ASSERT_EQ(thumb.ReadThumb(path.c_str(), width, height, description), 1);
    EXPECT_EQ(height, full.GetHeight() / 2);
    // The description still gives the full image's width, not the thumbnail's.
    EXPECT_EQ(description.width, full.GetWidth());
    const unsigned channels = full.GetChannelNumber();
    const Bytes big = BufferOf(full), small = BufferOf(thumb);
    // The thumbnail buffer is exactly height padded scanlines, measured by the thumbnail's own
    // GetScanlineSize().
    ASSERT_EQ(small.size(), thumb.GetScanlineSize() * height);
    // Thumbnail pixel (x, y) must equal full pixel (2x, 2y) in stored row order. For example, (3,
    // 1) is compared with (6, 2).
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            ASSERT_EQ(std::memcmp(&small[y * thumb.GetScanlineSize() + x * channels],
                                  &big[2 * y * full.GetScanlineSize() + 2 * x * channels], channels),
                      0)
                << x << "," << y;
}

// CaseName turns each fixture file name into the test name.
INSTANTIATE_TEST_SUITE_P(Files, BmpFile, testing::ValuesIn(BmpFixtures()),
                         [](const testing::TestParamInfo<FixtureFile>& info) {
                             return CaseName(info.param.name);
                         });

// 8-bit files show the colours of their table: every index its entry,
// indices past a short table black; a table the file cannot hold refuses it.
TEST(BmpIndexed, IndicesTakeTheirTableColours)
{
    // Table entry i holds the bytes i, 255 - i, 9, 0. colour(i) below is that entry with the last
    // byte replaced by an opaque 255, which is what the BGRA frame must hold.
    Bytes table;
    for (unsigned i = 0; i < 256; ++i)
        table.insert(table.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 9, 0});
    // The buffer keeps stored row order, so the first stored row {200, 7} comes first in every
    // expected pixel list.
    const Bytes rows = {200, 7, 0, 0, 255, 1, 0, 0};  // 2 x 2, rows padded to 4
    auto colour = [](unsigned i) { return Bytes{uint8_t(i), uint8_t(255 - i), 9, 255}; };
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case {
        uint32_t colours;
        Bytes pixels;
    };
    const Bytes black = {0, 0, 0, 255};
    // colorsUsed 0 and 256 both give the full table. With 8 entries, indices 7 and 1 find their
    // entries, while 200 and 255 lie past the table and must come out opaque black.
    const Case cases[] = {
        {0, join({colour(200), colour(7), colour(255), colour(1)})},
        {256, join({colour(200), colour(7), colour(255), colour(1)})},
        {8, join({black, colour(7), black, colour(1)})},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath("indexed.bmp");
        // A colour count of 0 is written as a full 256-entry table, so that case's file really
        // holds every entry.
        const unsigned entries = c.colours == 0 ? 256 : c.colours;
        WriteBytes(path, MakeBmp({.width = 2, .height = 2, .bits = 8, .colorsUsed = c.colours,
                                  .palette = Bytes(table.begin(), table.begin() + 4 * entries)},
                                 rows));
        TBMPImage image;
        int order = 0;
        ASSERT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1) << c.colours;
        EXPECT_EQ(image.GetColorModel(), CM_BGRA);
        EXPECT_EQ(BufferOf(image), c.pixels) << c.colours;
        unsigned values[4];
        int count = 4, depth = 0;
        // Pixel (1, 0) is index 7 of the first stored row. Index 7 lies within even the 8-entry
        // table, so every case expects colour(7) scaled to 32 bits.
        ASSERT_EQ(image.GetPixelValueFromFile(path.c_str(), 1, 0, count, values, depth), 1);
        EXPECT_EQ(count, 4);
        for (unsigned k = 0; k < 4; ++k)
            EXPECT_EQ(values[k], colour(7)[k] * 0x01010101u) << k;
    }
    const std::string path = TempPath("short-table.bmp");
    Bytes cut = MakeBmp({.width = 2, .height = 2, .bits = 8, .colorsUsed = 16, .palette = table}, rows);
    // The two headers take 54 bytes and a 16-entry table takes 64 more. Cutting the file to 54 +
    // 64 - 1 bytes leaves the table one byte short, and peeking must refuse it.
    cut.resize(54 + 4 * 16 - 1);
    WriteBytes(path, cut);
    TBMPImage image;
    int order = 0;
    EXPECT_EQ(image.PeekImageInfo(path.c_str(), order), 0);
}

// Files of the reference tools: palette files and the longer information
// headers show the picture ImageMagick shows; the 12-byte header of the
// other lineage, laid out differently, is refused.
TEST(BmpToolFiles, ReadAsTheReferenceShowsThemOrRefused)
{
    // command holds "%s" where the output path goes. read says whether the reader must accept the
    // file.
    struct Case {
        const char* name;
        const char* command;
        bool read;
    };
    const Case cases[] = {
        {"im_index8.bmp", "convert rose: -crop 67x45+0+0 +repage -type Palette -colors 256 -compress none bmp3:'%s'", true},
        {"im_index100.bmp", "convert rose: -crop 37x21+0+0 +repage -type Palette -colors 100 -compress none bmp3:'%s'", true},
        {"ff_pal8.bmp", "ffmpeg -v error -y -f lavfi -i testsrc=size=37x21 -frames:v 1 -pix_fmt pal8 '%s'", true},
        {"im_v5_rgb24.bmp", "convert rose: -crop 37x21+0+0 +repage -type TrueColor bmp:'%s'", true},
        {"im_os2_rgb24.bmp", "convert rose: -crop 37x21+0+0 +repage -type TrueColor bmp2:'%s'", false},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath(c.name);
        std::string line = c.command;
        // Only the first "%s" is replaced. The quotes around it in each command keep the path as
        // one shell word.
        line.replace(line.find("%s"), 2, path);
        ASSERT_TRUE(pixio::test::Run(line)) << c.name;
        TBMPImage image;
        Bytes frame;
        // The returned bool must match c.read. A refused file must instead carry the old-header
        // reason.
        ASSERT_EQ(ReadFrameTopFirst(image, path, frame), c.read) << c.name;
        if (c.read) {
            // Each tool-written file is its own ImageMagick reference, and alpha is not compared.
            EXPECT_TRUE(FrameMatchesReference(frame, path, false)) << c.name;
        } else {
            EXPECT_STREQ(image.GetRefusalReason(), pixio::reasons::kOldBmpHeader) << c.name;
        }
    }
}

// No tool at hand writes 4-bit run-length files: one made here, with runs,
// literal counts odd and even, row ends and the end code, shows what
// ImageMagick shows; moves and pixels past the row end are placed by rule.
TEST(BmpRunLength, FourBitCodes)
{
    // Entry i holds the bytes 16i, 255 - 16i, 5i, 0. Only the first three bytes are compared
    // below, because the read makes alpha opaque.
    Bytes table;
    for (unsigned i = 0; i < 16; ++i)
        table.insert(table.end(), {uint8_t(16 * i), uint8_t(255 - 16 * i), uint8_t(i * 5), 0});
    // A run byte n with a following byte repeats that byte's two 4-bit indices, so 13, 0x12 gives
    // 1, 2, 1, 2 and so on. A literal of 5 takes 0x34 0x56 0x70 plus a pad byte, so the next code
    // starts on an even offset. Every row totals 13 pixels: 5 + 8, 4 + 9, and 13 for the rest.
    const Bytes codes = {
        13, 0x12,                    // row 0: 1, 2, 1, 2, ... 13 pixels
        0, 0,                        // row end
        0, 5, 0x34, 0x56, 0x70, 0,   // row 1: literal 3 4 5 6 7, padded to 16 bits
        8, 0x9A,                     // 9 A 9 A 9 A 9 A
        0, 0,
        0, 4, 0xBC, 0xDE,            // row 2: literal B C D E
        9, 0xFF,
        0, 0,
        13, 0x11, 0, 0,              // row 3
        0, 13, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xD0, 0,  // row 4, then the end
        0, 1,
    };
    const std::string path = TempPath("rle4.bmp");
    // Compression 2 marks the data as 4-bit run-length codes.
    WriteBytes(path, MakeBmp({.width = 13, .height = 5, .bits = 4, .compression = 2,
                              .colorsUsed = 16, .palette = table},
                             codes));
    TBMPImage image;
    Bytes frame;
    ASSERT_TRUE(ReadFrameTopFirst(image, path, frame));
    EXPECT_TRUE(FrameMatchesReference(frame, path, false));

    // A move right 2 and up 1, then a run past the row's end, which is
    // dropped; skipped pixels take index 0.
    const Bytes moved = {2, 0x33, 0, 2, 2, 1, 6, 0x44, 0, 1};
    WriteBytes(path, MakeBmp({.width = 5, .height = 2, .bits = 4, .compression = 2,
                              .colorsUsed = 16, .palette = table},
                             moved));
    int order = 0;
    ASSERT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
    const unsigned expected[2][5] = {{3, 3, 0, 0, 0}, {0, 0, 0, 0, 4}};
    // The rows are 5 pixels of 4 bytes, so (y * 5 + x) * 4 addresses each pixel with no row
    // padding.
    const Bytes pixels = BufferOf(image);
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 5; ++x)
            EXPECT_EQ(Bytes(&pixels[(y * 5 + x) * 4], &pixels[(y * 5 + x) * 4] + 3),
                      Bytes(&table[expected[y][x] * 4], &table[expected[y][x] * 4] + 3))
                << x << "," << y;
}

// Each refusal gives its reason, in every read.
TEST(BmpRefusals, EveryReadRefusesUnsupportedFiles)
{
    struct Case {
        const char* name;
        BmpLayout layout;
        const char* reason;
        // typeBytes and infoSize default to the valid values, so each case differs from a readable
        // file only where it names a difference.
        Bytes typeBytes = {'B', 'M'};
        uint32_t infoSize = 40;
    };
    using namespace pixio::reasons;
    // Each mask is written as a little-endian 32-bit value in the palette position that follows
    // the 40-byte header.
    auto masks = [](std::initializer_list<uint32_t> values) {
        Bytes bytes;
        for (uint32_t v : values)
            bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
        return bytes;
    };
    // 64 zero bytes are enough for the largest case: 4 x 2 pixels at 64 bits each.
    const Bytes rows(64, 0);
    // The overlapping masks share bit 11. The last mask case puts red at bits 16 to 20 of a 16-bit
    // pixel. The BA and bm cases expect no reason at all.
    const Case cases[] = {
        {"2-bit", {.width = 4, .height = 2, .bits = 2}, kPixelBits},
        {"64-bit", {.width = 4, .height = 2, .bits = 64}, kPixelBits},
        {"run-length 8 with 4-bit pixels", {.width = 4, .height = 2, .bits = 4, .compression = 1},
         kPixelBits},
        {"bit fields of 24-bit pixels", {.width = 4, .height = 2, .bits = 24, .compression = 3},
         kPixelBits},
        {"JPEG inside", {.width = 4, .height = 2, .bits = 24, .compression = 4}, kEmbeddedPicture},
        {"PNG inside", {.width = 4, .height = 2, .bits = 24, .compression = 5}, kEmbeddedPicture},
        {"compression 9", {.width = 4, .height = 2, .bits = 24, .compression = 9},
         kUnknownCompression},
        {"overlapping fields",
         {.width = 4, .height = 2, .bits = 16, .compression = 3,
          .palette = masks({0xF800, 0x0FE0, 0x001F})},
         kColourFields},
        {"field with a gap",
         {.width = 4, .height = 2, .bits = 16, .compression = 3,
          .palette = masks({0xF000, 0x05E0, 0x001F})},
         kColourFields},
        {"no blue field",
         {.width = 4, .height = 2, .bits = 32, .compression = 3,
          .palette = masks({0xFF0000, 0xFF00, 0})},
         kColourFields},
        {"field beyond 16 bits",
         {.width = 4, .height = 2, .bits = 16, .compression = 3,
          .palette = masks({0x1F0000, 0x7E0, 0x1F})},
         kColourFields},
        {"table of 300", {.width = 4, .height = 2, .bits = 8, .colorsUsed = 300}, kColourTable},
        {"type BA", {.width = 4, .height = 2, .bits = 24}, nullptr, {'B', 'A'}},
        {"type bm", {.width = 4, .height = 2, .bits = 24}, nullptr, {'b', 'm'}},
        {"information header of 64 bytes", {.width = 4, .height = 2, .bits = 24}, kUnknownHeader,
         {'B', 'M'}, 64},
    };
    for (const Case& c : cases) {
        Bytes file = MakeBmp(c.layout, rows);
        file[0] = c.typeBytes[0];
        file[1] = c.typeBytes[1];
        // The type bytes and the header size are overwritten after MakeBmp builds the file. The
        // file is then padded to 600 bytes, so no case is refused merely for being short.
        pixio::StoreLE32(&file[14], c.infoSize);
        file.resize(600, 0);
        const std::string path = TempPath("refused.bmp");
        WriteBytes(path, file);
        TBMPImage image;
        int order = 0, count = 4, depth = 0;
        unsigned values[4];
        unsigned width = 2, height = 0;
        TIMAGEINFO description = {};
        std::vector<uint8_t> band(256);
        // A null reason on either side becomes "(none)", so the check compares strings and never a
        // null pointer.
        const std::string reason = c.reason ? c.reason : "(none)";
        auto said = [&] { return image.GetRefusalReason() ? image.GetRefusalReason() : "(none)"; };
        // Every read entry point must refuse. The reason is checked after the peek, after the
        // graphic-card read and after the last read, so it must stay set across calls.
        EXPECT_EQ(image.PeekImageInfo(path.c_str(), order), 0) << c.name;
        EXPECT_EQ(said(), reason) << c.name;
        EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 0) << c.name;
        EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 0) << c.name;
        EXPECT_EQ(said(), reason) << c.name;
        EXPECT_EQ(image.ReadMemFileImage(file.data(), static_cast<unsigned>(file.size()), order, 1), 0)
            << c.name;
        EXPECT_EQ(image.ReadThumb(path.c_str(), width, height, description), 0) << c.name;
        EXPECT_EQ(image.GetPixelValueFromFile(path.c_str(), 0, 0, count, values, depth), 0) << c.name;
        EXPECT_EQ(image.ReadImageToRectBuffer(path.c_str(), order, description, 4, 2, 0, 32,
                                              band.data()),
                  0)
            << c.name;
        EXPECT_EQ(said(), reason) << c.name;
    }
    // Run-length data far shorter than its picture could come from (two
    // bytes make at most 255 pixels) is refused before a buffer is taken.
    const std::string path = TempPath("short-rle.bmp");
    // 300 x 300 makes 90000 pixels. 600 bytes hold at most 300 two-byte codes of up to 255 pixels
    // each, which is 76500 pixels, so the file is refused as cut short.
    WriteBytes(path, MakeBmp({.width = 300, .height = 300, .bits = 8, .compression = 1, .colorsUsed = 2,
                              .palette = Bytes(8, 0)},
                             Bytes(600, 0)));
    TBMPImage image;
    int order = 0;
    EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), order, 1, nullptr, 0), 0);
    EXPECT_STREQ(image.GetRefusalReason(), kCutShort);
}

// Asking for a description or rectangle output, giving an empty or null path, or naming a missing
// file all fail. The same object then reads the valid file, so none of these failures leaves it
// unusable.
TEST(BmpRefusals, DescriptionRectangleAndEmptyPaths)
{
    const std::string path = TempPath("plain.bmp");
    WriteBytes(path, MakeBmp({.width = 1, .height = 1}, {1, 2, 3, 0}));
    TBMPImage image;
    int order = 0;
    TIMAGEINFO description = {};
    TRECT rect;
    EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, &description, nullptr), 0);
    EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, &rect), 0);
    EXPECT_EQ(image.ReadImage("", order, nullptr, 0, 1, nullptr, nullptr), 0);
    EXPECT_EQ(image.ReadImage(nullptr, order, nullptr, 0, 1, nullptr, nullptr), 0);
    EXPECT_EQ(image.PeekImageInfo(TempPath("missing.bmp").c_str(), order), 0);
    EXPECT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr), 1);
}

}  // namespace
