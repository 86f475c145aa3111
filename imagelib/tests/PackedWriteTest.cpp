// Writing Cineon and DPX files: the words and header fields of a written
// file, round trips through the reference decoders in both byte orders, a
// read header carried into the written file, and copies of packed images.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "ByteOrder.h"
#include "PackedFixtures.h"
#include "PackedTestSupport.h"

namespace {

using namespace pixio::test;
using pixio::LoadBE16;
using pixio::LoadBE32;

// Returns bytes [offset, offset + length) of file as text. The caller keeps the range within the
// file.
std::string Text(const Bytes& file, size_t offset, size_t length)
{
    return std::string(file.begin() + offset, file.begin() + offset + length);
}

// One pixel R 255, G 128, B 0 in the caller's memory.
TEST(PackedWrite, CineonWordAndHeader)
{
    uint8_t pixel[3] = {255, 128, 0};
    // A 1 x 1, 8-bit, bottom-left RGB layout over the caller's pixel. Writing packs it into one
    // 10-bit word.
    TIMAGEINFO layout = {1, 1, 8, FF_NONE, IM_PIXEL, OR_BOTTOMLEFT, CM_RGB};
    TCINImage image(layout, pixel);
    const std::string path = TempPath("one.cin");
    // Order 0 writes big-endian, as the magic bytes show. The second write below, with order 1,
    // writes little-endian.
    ASSERT_EQ(image.WriteImage(path.c_str(), 0), 1);
    EXPECT_EQ(image.IsPacked(), 1);
    EXPECT_EQ(image.GetPackMode(), 5);
    EXPECT_EQ(image.GetBitDepth(), 10u);
    EXPECT_EQ(pixel[1], 128) << "the caller's pixels are left alone";

    const Bytes file = ReadBytes(path);
    // The size is a 2048-byte header plus one four-byte word for the single pixel.
    ASSERT_EQ(file.size(), 2052u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x80, 0x2A, 0x5F, 0xD7}));
    // With packing 5, R, G and B sit at bits 22, 12 and 2. R 255 widens to 1023 (0xFFC00000) and G
    // 128 widens to 514 (0x00202000); B 0 adds nothing, so the word is 0xFFE02000.
    EXPECT_EQ(Bytes(file.begin() + 2048, file.end()), (Bytes{0xFF, 0xE0, 0x20, 0x00}));
    // Per the Cineon header layout, these are the image data offset (2048), the generic and
    // industry header lengths (1024 each), the user data length (0) and the total file size
    // (2052).
    EXPECT_EQ(LoadBE32(&file[4]), 2048u);
    EXPECT_EQ(LoadBE32(&file[8]), 1024u);
    EXPECT_EQ(LoadBE32(&file[12]), 1024u);
    EXPECT_EQ(LoadBE32(&file[16]), 0u);
    EXPECT_EQ(LoadBE32(&file[20]), 2052u);
    // The version text and the creator text are padded with spaces to their field widths.
    EXPECT_EQ(Text(file, 24, 8), "V4.5    ");
    EXPECT_EQ(Text(file, 156, 36), "Quorvella" + std::string(27, ' '));
    // The bottom-left layout is written as orientation byte 1, and byte 193 holds the channel
    // count 3.
    EXPECT_EQ(file[192], 1);
    EXPECT_EQ(file[193], 3);
    for (size_t c = 0; c < 3; ++c) {
        // The 28-byte channel records start at byte 196. Each holds designator c + 1, a bit depth
        // of 10, and a width and height of 1.
        const size_t record = 196 + 28 * c;
        EXPECT_EQ(file[record + 1], c + 1);
        EXPECT_EQ(file[record + 2], 10);
        EXPECT_EQ(LoadBE32(&file[record + 4]), 1u);
        EXPECT_EQ(LoadBE32(&file[record + 8]), 1u);
    }
    // The packing byte holds 5, the mode GetPackMode reports, between two zero bytes.
    EXPECT_EQ(Bytes(file.begin() + 680, file.begin() + 683), (Bytes{0, 5, 0}));

    ASSERT_EQ(image.WriteImage(path.c_str(), 1), 1);
    const Bytes little = ReadBytes(path);
    // With order 1, the magic and the pixel word are the big-endian bytes reversed.
    EXPECT_EQ(Bytes(little.begin(), little.begin() + 4), (Bytes{0xD7, 0x5F, 0x2A, 0x80}));
    EXPECT_EQ(Bytes(little.begin() + 2048, little.end()), (Bytes{0x00, 0x20, 0xE0, 0xFF}));
}

TEST(PackedWrite, DpxWordAndHeader)
{
    uint8_t pixel[3] = {255, 128, 0};
    TIMAGEINFO layout = {1, 1, 8, FF_NONE, IM_PIXEL, OR_BOTTOMLEFT, CM_RGB};
    TDPXImage image(layout, pixel);
    const std::string path = TempPath("one.dpx");
    ASSERT_EQ(image.WriteImage(path.c_str(), 0), 1);
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 2052u);
    EXPECT_EQ(Text(file, 0, 4), "SDPX");
    // DPX packs this pixel into the same word as Cineon.
    EXPECT_EQ(Bytes(file.begin() + 2048, file.end()), (Bytes{0xFF, 0xE0, 0x20, 0x00}));
    EXPECT_EQ(LoadBE32(&file[4]), 2048u);
    EXPECT_EQ(Text(file, 8, 8), "V1.0    ");
    EXPECT_EQ(LoadBE32(&file[16]), 2052u);
    EXPECT_EQ(LoadBE16(&file[768]), 2) << "bottom to top is code 2";
    // Per the DPX image header, these are the element count, pixels per line, lines per element
    // and the first element's data sign.
    EXPECT_EQ(LoadBE16(&file[770]), 1);
    EXPECT_EQ(LoadBE32(&file[772]), 1u);
    EXPECT_EQ(LoadBE32(&file[776]), 1u);
    EXPECT_EQ(LoadBE32(&file[780]), 0u);
    // The first element's descriptor, transfer, colorimetric and bit-size bytes, then packing 1,
    // encoding 0 and its data offset of 2048.
    EXPECT_EQ(Bytes(file.begin() + 800, file.begin() + 804), (Bytes{50, 2, 2, 10}));
    EXPECT_EQ(LoadBE16(&file[804]), 1);
    EXPECT_EQ(LoadBE16(&file[806]), 0);
    EXPECT_EQ(LoadBE32(&file[808]), 2048u);

    TDPXImage back;
    int nativeOrder = -1;
    // Reading just the header back maps orientation code 2 to OR_BOTTOMLEFT.
    ASSERT_EQ(back.PeekImageInfo(path.c_str(), nativeOrder), 1);
    EXPECT_EQ(back.GetOrientation(), OR_BOTTOMLEFT);

    // With orientation value 4, the write returns 0 and creates no file.
    image.SetOrientation(static_cast<TORIENTATION>(4));
    const std::string refused = TempPath("refused.dpx");
    EXPECT_EQ(image.WriteImage(refused.c_str(), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(refused));
}

// One source layout to pack: a label for messages, the color model, the bits per sample and the
// interleave mode.
struct Source {
    const char* name;
    TCOLORMODEL model;
    unsigned depth;
    TINTLMODE mode;
};

// The 10-bit R, G, B samples a source of this layout is packed into.
std::vector<uint16_t> PackedSamples(const Source& source, const Bytes& pattern, size_t pixels)
{
    std::vector<uint16_t> out;
    // RGB and BGR have 3 channels and the others 4. For BGR models, R, G and B are read from
    // stored channels 2, 1 and 0.
    const unsigned channels = source.model == CM_RGB || source.model == CM_BGR ? 3 : 4;
    const bool bgr = source.model == CM_BGR || source.model == CM_BGRA;
    for (size_t i = 0; i < pixels; ++i) {
        for (unsigned c : {0u, 1u, 2u}) {
            const unsigned at = bgr ? 2 - c : c;
            if (source.depth == 8) {
                // A planar pattern holds each channel as a plane of pixels bytes, one after
                // another. A pixel-interleaved pattern holds all channels of a pixel together.
                const unsigned v = source.mode == IM_PLANAR ? pattern[at * pixels + i]
                                                            : pattern[i * channels + at];
                // Widens 8 bits to 10 by repeating the top two bits, so 255 gives 1023, 128 gives
                // 514 and 0 stays 0.
                out.push_back(static_cast<uint16_t>((v << 2) | (v >> 6)));
            } else {
                // 16-bit samples are taken little-endian and reduced to their top 10 bits, so
                // 0xFFFF gives 1023.
                out.push_back(
                    static_cast<uint16_t>(pixio::LoadLE16(&pattern[2 * (i * channels + at)]) >> 6));
            }
        }
    }
    return out;
}

// Images of every layout Pack takes, written in both byte orders, decode in
// the reference tools (big-endian Cineon only: ImageMagick reads no other)
// and in pixio to the samples they were packed into.
TEST(PackedWrite, RoundTripsThroughTheReferenceDecoders)
{
    const Source sources[] = {
        {"rgb8", CM_RGB, 8, IM_PIXEL},   {"bgr8", CM_BGR, 8, IM_PIXEL},
        {"bgra8", CM_BGRA, 8, IM_PIXEL}, {"rgb8 planar", CM_RGB, 8, IM_PLANAR},
        {"rgb16", CM_RGB, 16, IM_PIXEL},
    };
    constexpr unsigned kWidth = 37, kHeight = 21;
    const size_t pixels = size_t{kWidth} * kHeight;
    for (const Source& source : sources) {
        // Bytes per pixel are channels * depth / 8, for example 4 for bgra8 and 6 for rgb16.
        const unsigned channels = source.model == CM_BGRA ? 4 : 3;
        const Bytes pattern = Pattern(kWidth, kHeight, channels * source.depth / 8, 5);
        const std::vector<uint16_t> expected = PackedSamples(source, pattern, pixels);
        for (const char* extension : {".cin", ".dpx"}) {
            for (int nativeOrder : {0, 1}) {
                // The same path is reused each pass, and its extension picks TCINImage or
                // TDPXImage.
                const std::string path = TempPath(std::string("round") + extension);
                const std::string label =
                    std::string(source.name) + extension + " order " + std::to_string(nativeOrder);
                WithPackedImage(path, [&](auto& image) {
                    TIMAGEINFO layout = {kWidth,      kHeight,    source.depth, FF_NONE,
                                         source.mode, OR_TOPLEFT, source.model};
                    // The image works on a copy, so pattern stays intact for later sources. The
                    // copy lives until the lambda ends, after WriteImage has used it.
                    Bytes pixelsCopy = pattern;
                    image.SetImageInfo(layout);
                    image.SetBuffer(pixelsCopy.data(), true);
                    ASSERT_EQ(image.WriteImage(path.c_str(), nativeOrder), 1) << label;
                });
                // The reference check covers DPX in both orders but Cineon only in big-endian, as
                // the test's comment says.
                if (nativeOrder == 0 || std::string(extension) == ".dpx") {
                    EXPECT_EQ(ReferenceSamples(path), expected) << label;
                }
                WithPackedImage(path, [&](auto& image) {
                    int order = -1;
                    ASSERT_EQ(image.ReadImage(path.c_str(), order, nullptr, 0, 1, nullptr, nullptr),
                              1);
                    // The read reports the byte order the file was written in.
                    EXPECT_EQ(order, nativeOrder) << label;
                    // Unpacking to 16-bit RGB should put each 10-bit sample in the top bits, so
                    // shifting right by 6 must give back the packed sample.
                    ASSERT_EQ(image.Unpack(16, CM_RGB, 1, nullptr, 0), 1);
                    const auto* wide = static_cast<const uint16_t*>(image.GetImageBuffer());
                    for (size_t i = 0; i < expected.size(); ++i)
                        ASSERT_EQ(wide[i] >> 6, expected[i]) << label << " sample " << i;
                });
            }
        }
    }
}

// A file read and written again keeps the header bytes the writer does not
// set; the film and television fields change byte order with the header
// only when there is an industry header.
TEST(PackedWrite, ReadHeaderIsCarriedIntoTheWrittenFile)
{
    struct Case {
        const char* fixture;
        int writeOrder;
        bool industry;
    };
    // Two DPX fixtures with industry headers, one read and written in different orders, and one
    // without an industry header written little-endian.
    for (const Case& c : {Case{"industry_card.dpx", 0, true}, Case{"ff_card_be.dpx", 1, false},
                          Case{"im_rose.dpx", 1, true}}) {
        const std::string source = MakeFixture(DpxFixtures(), c.fixture);
        ASSERT_FALSE(source.empty());
        const Bytes original = ReadBytes(source);
        TDPXImage image;
        int nativeOrder = -1;
        ASSERT_EQ(image.ReadImage(source.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
        const std::string path = TempPath("rewritten.dpx");
        ASSERT_EQ(image.WriteImage(path.c_str(), c.writeOrder), 1);
        const Bytes written = ReadBytes(path);
        EXPECT_EQ(ReferenceSamples(path), ReferenceSamples(source)) << c.fixture;
        // Per the DPX file header, bytes 160 to 259 are the creator text, which the writer carries
        // over unchanged.
        EXPECT_EQ(Text(written, 160, 100), Text(original, 160, 100)) << "creator of " << c.fixture;
        // A field is expected reversed only when an industry header exists and the write order
        // differs from the order the file was read in.
        const bool flipped = c.industry && nativeOrder != c.writeOrder;
        // Four-byte fields of the film header (1712, 1724) and the television header (1920
        // onward), compared one by one.
        for (size_t offset : {1712, 1724, 1920, 1932, 1968}) {
            Bytes field(original.begin() + offset, original.begin() + offset + 4);
            if (flipped)
                std::reverse(field.begin(), field.end());
            EXPECT_EQ(Bytes(written.begin() + offset, written.begin() + offset + 4), field)
                << c.fixture << " at " << offset;
        }
    }
}

// Copies of a packed image hold their own copy of the words and its packing.
TEST(PackedWrite, CopiesKeepThePackedWords)
{
    for (const std::string name : {"le_rose.cin", "right_rose.cin"}) {
        const std::string source = MakeFixture(CineonFixtures(), name);
        ASSERT_FALSE(source.empty());
        TCINImage image;
        int nativeOrder = -1;
        ASSERT_EQ(image.ReadImage(source.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
        // The packed words as read, which every copy must hold byte for byte.
        const Bytes words = BufferOf(image);
        const std::string original = TempPath("original.cin");
        // The source image writes a reference file that each copy's output must match exactly.
        ASSERT_EQ(image.WriteImage(original.c_str(), 0), 1);
        // Three ways to copy: the copy constructor, construction from a TImage pointer, and
        // assignment.
        TCINImage copied(image);
        TCINImage converted(static_cast<TImage*>(&image));
        TCINImage assigned;
        assigned = image;
        for (TCINImage* copy : {&copied, &converted, &assigned}) {
            EXPECT_EQ(copy->IsPacked(), 1);
            EXPECT_EQ(copy->GetPackMode(), image.GetPackMode());
            // Each copy owns a separate buffer rather than sharing the source's.
            EXPECT_NE(copy->GetImageBuffer(), image.GetImageBuffer());
            EXPECT_EQ(BufferOf(*copy), words);
            const std::string path = TempPath("copy.cin");
            ASSERT_EQ(copy->WriteImage(path.c_str(), 0), 1);
            EXPECT_EQ(ReadBytes(path), ReadBytes(original)) << name;
        }
    }
    // ImageMagick reads the written left-justified file as the picture read.
    const std::string original = TempPath("original.cin");
    TCINImage image;
    int nativeOrder = -1;
    // A fresh image is read, copied and written, and the reference decoder must see the same
    // samples as in the reference picture of le_rose.cin.
    const std::string source = MakeFixture(CineonFixtures(), "le_rose.cin");
    ASSERT_EQ(image.ReadImage(source.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
    TCINImage copied(image);
    ASSERT_EQ(copied.WriteImage(original.c_str(), 0), 1);
    EXPECT_EQ(ReferenceSamples(original),
              ReferenceSamples(ReferenceOf(CineonFixtures(), "le_rose.cin")));

    // An image of another class gives its description only.
    TDPXImage other(static_cast<TImage*>(&image));
    // Built from a TCINImage, a TDPXImage is not packed and has no buffer, yet reports its own
    // format FF_DPX.
    EXPECT_EQ(other.IsPacked(), 0);
    EXPECT_EQ(other.GetImageBuffer(), nullptr);
    EXPECT_EQ(other.GetFileFormat(), FF_DPX);
}

TEST(PackedWrite, RefusedWrites)
{
    // An image with no layout or pixels is refused with 0.
    TCINImage empty;
    EXPECT_EQ(empty.WriteImage(TempPath("empty.cin").c_str(), 0), 0);
    uint8_t pixel[3] = {1, 2, 3};
    TIMAGEINFO layout = {1, 1, 8, FF_NONE, IM_PIXEL, OR_TOPLEFT, CM_RGB};
    TDPXImage image(layout, pixel);
    // A null path, an empty path and a path in a missing folder are each refused with 0.
    EXPECT_EQ(image.WriteImage(nullptr, 0), 0);
    EXPECT_EQ(image.WriteImage("", 0), 0);
    EXPECT_EQ(image.WriteImage(TempPath("no/such/folder/x.dpx").c_str(), 0), 0);
}

}  // namespace
