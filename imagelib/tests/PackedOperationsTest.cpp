// Cineon and DPX files made from scratch: the channel orders of Unpack from
// either stored order and either packing, the sample conversions, and the
// header fields each reader accepts or refuses.
#include <gtest/gtest.h>

#include <map>

#include "PackedFixtures.h"
#include "PackedTestSupport.h"
#include "RefusalReasons.h"

namespace {

using namespace pixio::test;

// One pixel: red 1023, green 512, blue 4 (10 bits).
constexpr uint32_t kRed = 1023, kGreen = 512, kBlue = 4;

// One stored arrangement of the single test pixel. Packing 5 keeps the samples in the top 30 bits
// of the word and packing 6 in the bottom 30. For a little-endian layout the reader must also swap
// the words.
struct Layout {
    const char* name;
    bool bgr;  // channels stored blue, green, red (colour codes 3, 2, 1)
    uint8_t packing;
    bool littleEndian;
};

// The four layouts cover both channel orders, both packings and both byte orders. Each one must
// decode to the same red 1023, green 512, blue 4 pixel.
constexpr Layout kLayouts[] = {
    {"rgb left big-endian", false, 5, false},
    {"rgb right big-endian", false, 6, false},
    {"bgr left big-endian", true, 5, false},
    {"bgr right little-endian", true, 6, true},
};

// Writes a 1 x 1 Cineon file holding the pixel in the layout's order and returns its path. The
// file is named after the layout, so each layout gets a file of its own.
std::string CineonPixel(const Layout& layout)
{
    PackedPlan plan{
        .width = 1, .height = 1, .littleEndian = layout.littleEndian, .packing = layout.packing};
    // For a B, G, R layout blue goes in the top sample. The colour codes below are swapped to 3,
    // 2, 1 so the reader knows the order.
    uint32_t word = layout.bgr ? Word(kBlue, kGreen, kRed) : Word(kRed, kGreen, kBlue);
    if (layout.bgr) {
        plan.colourCodes[0] = 3;
        plan.colourCodes[2] = 1;
    }
    // Shifting the left-justified word down by 2 moves the three samples to bits 29..0. For
    // example, red 1023 moves from bits 31..22 to bits 29..20.
    if (layout.packing == 6)
        word >>= 2;
    const std::string path = TempPath(std::string(layout.name) + ".cin");
    WriteBytes(path, MakeCineon(plan, {word}));
    return path;
}

// Channel names of each target model, first to last.
const std::map<TCOLORMODEL, std::string> kChannels = {
    {CM_RGB, "RGB"}, {CM_RGBA, "RGBA"}, {CM_ARGB, "ARGB"},
    {CM_BGR, "BGR"}, {CM_ABGR, "ABGR"}, {CM_BGRA, "BGRA"},
};

// The value a channel must have after Unpack of the test pixel. At 8 bits it is the sample shifted
// right by 2, so 1023, 512, 4 give 255, 128, 1. At 16 bits it is (s << 6) | (s >> 4), so 512 gives
// 32768 | 32 = 32800. Alpha is absent from the file and comes out full scale.
unsigned Expected(char channel, unsigned depth)
{
    const std::map<char, unsigned> eight = {{'R', 255}, {'G', 128}, {'B', 1}, {'A', 255}};
    const std::map<char, unsigned> sixteen = {{'R', 65535}, {'G', 32800}, {'B', 256}, {'A', 65535}};
    return depth == 8 ? eight.at(channel) : sixteen.at(channel);
}

// Every target model at both depths gives the same pixel whatever the
// stored order and packing; so do single pixels and thumbnails.
TEST(PackedUnpack, EveryChannelOrderFromEveryLayout)
{
    for (const Layout& layout : kLayouts) {
        const std::string path = CineonPixel(layout);
        for (const auto& [model, names] : kChannels) {
            for (unsigned depth : {8u, 16u}) {
                // A fresh image for each conversion, because Unpack leaves the image unpacked
                // (pack mode -1).
                OpenPacked<TCINImage> image;
                // Starts at -1 so the check below shows that the reader set it: 1 for a
                // little-endian file, 0 for big-endian.
                int nativeOrder = -1;
                ASSERT_EQ(
                    image.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 0, nullptr, nullptr), 1);
                EXPECT_EQ(nativeOrder, layout.littleEndian ? 1 : 0);
                EXPECT_EQ(image.GetPackMode(), layout.packing);
                EXPECT_EQ(image.GetColorModel(), layout.bgr ? CM_BGR : CM_RGB);
                ASSERT_EQ(image.Unpack(depth, model, nativeOrder, nullptr, 0), 1);
                EXPECT_EQ(image.GetPackMode(), -1);
                // With one pixel the buffer holds only the channels. ARGB at 16 bits is 4 * 16 / 8
                // = 8 bytes.
                ASSERT_EQ(image.GetBufferByteSize(), names.size() * depth / 8);
                for (size_t c = 0; c < names.size(); ++c) {
                    const unsigned value =
                        depth == 8 ? static_cast<const uint8_t*>(image.GetImageBuffer())[c]
                                   : static_cast<const uint16_t*>(image.GetImageBuffer())[c];
                    // The names string gives the target's channel order, so each position is
                    // checked against the value for its channel letter.
                    EXPECT_EQ(value, Expected(names[c], depth))
                        << layout.name << " to " << names << " at " << depth << " bits, channel "
                        << c;
                }
            }
        }
        // A second image reads the same file through the single-pixel and thumbnail calls, which
        // need no earlier ReadImage.
        OpenPacked<TCINImage> probe;
        unsigned values[3];
        int count = 3, depth = 0;
        ASSERT_EQ(probe.GetPixelValueFromFile(path.c_str(), 0, 0, count, values, depth), 1);
        // Values come in R, G, B order whatever the stored order, each scaled to 32 bits by s *
        // 4198404. That factor is 2^22 + 2^12 + 2^2, which repeats the 10 bits down the word. Red
        // 1023 gives 0xFFFFFFFC and green 512 gives 0x80200800.
        EXPECT_EQ(values[0], 0xFFFFFFFCu) << layout.name;
        EXPECT_EQ(values[1], 0x80200800u) << layout.name;
        EXPECT_EQ(values[2], 4u * 4198404u) << layout.name;

        // Asks for a thumbnail one pixel wide; height 0 is set by ReadThumb.
        unsigned width = 1, height = 0;
        TIMAGEINFO description = {};
        ASSERT_EQ(probe.ReadThumb(path.c_str(), width, height, description), 1);
        // The thumbnail is 8-bit B, G, R: blue 4 >> 2 = 1, then 128 and 255.
        EXPECT_EQ(BufferOf(probe), (Bytes{1, 128, 255})) << layout.name;
    }
}

// The little-endian DPX word 0xFFC00000 is pure red.
TEST(PackedUnpack, DpxRedWord)
{
    const std::string path = TempPath("red.dpx");
    // 0xFFC00000 is Word(1023, 0, 0): the top 10 bits are red and the other two samples are 0.
    WriteBytes(path, MakeDpx({.width = 1, .height = 1, .littleEndian = true}, {0xFFC00000}));
    TDPXImage image;
    int nativeOrder = -1;
    // The third argument 1 asks for the unpacked 8-bit B, G, R, A frame. Red sits third and alpha
    // is full.
    ASSERT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, nullptr, 0), 1);
    EXPECT_EQ(nativeOrder, 1);
    EXPECT_EQ(BufferOf(image), (Bytes{0, 0, 255, 255}));
}

// A caller's buffer too small for the result leaves the image packed; one
// large enough receives the pixels and stays the caller's.
TEST(PackedUnpack, CallerBuffer)
{
    const std::string path = CineonPixel(kLayouts[0]);
    OpenPacked<TCINImage> image;
    int nativeOrder = -1;
    // The fifth argument here is 1 (toNative), so the words are held in machine order and the
    // Unpack calls below pass 1 as well.
    ASSERT_EQ(image.ReadImage(path.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 1);
    uint16_t wide[4] = {};
    // One ARGB pixel at 16 bits needs 8 bytes, and 7 is one short. Unpack returns 0 and the words
    // stay packed.
    EXPECT_EQ(image.Unpack(16, CM_ARGB, 1, wide, 7), 0);
    EXPECT_EQ(image.IsPacked(), 1);
    ASSERT_EQ(image.Unpack(16, CM_ARGB, 1, wide, 8), 1);
    // With 8 bytes the caller's array becomes the image buffer. External reports it as the
    // caller's.
    EXPECT_EQ(image.GetImageBuffer(), wide);
    EXPECT_EQ(image.External(), 1);
    // Alpha (absent from the file) and red both come out at 65535.
    EXPECT_EQ(wide[0], 65535);
    EXPECT_EQ(wide[1], 65535);
    // Not packed: the conversions do the work.
    ASSERT_EQ(image.Unpack(8, CM_BGR, 1, nullptr, 0), 1);
    EXPECT_EQ(BufferOf(image), (Bytes{1, 128, 255}));
    EXPECT_EQ(image.External(), 0);
    // CM_OTHER3 is not a target Unpack converts to, so it is refused.
    EXPECT_EQ(image.Unpack(8, CM_OTHER3, 1, nullptr, 0), 0);
}

// One file built for the header checks and whether the reader must take it. A null reason means
// the refusal gives no text.
struct HeaderCase {
    const char* name;
    Bytes file;
    bool accepted;
    const char* reason = nullptr;  // what a refusal says, when it can say why
};

// Every case starts from a 3 x 2 plan and the same 12 words and changes only what its lambda sets.
// The rest are patched byte by byte afterwards.
std::vector<HeaderCase> HeaderCases()
{
    // Enough data for any accepted element of 3 x 2 pixels.
    const std::vector<uint32_t> words(12, Word(1, 2, 3));
    const PackedPlan base{.width = 3, .height = 2};
    auto cineon = [&](auto change) {
        PackedPlan plan = base;
        change(plan);
        return MakeCineon(plan, words);
    };
    auto dpx = [&](auto change) {
        PackedPlan plan = base;
        change(plan);
        return MakeDpx(plan, words);
    };
    // Leaves the plan as it is, for files that are then changed byte by byte.
    auto same = [](PackedPlan&) {};
    using namespace pixio::reasons;
    std::vector<HeaderCase> cases = {
        {"cineon interleave 1", cineon([](PackedPlan& s) { s.interleave = 1; }), false,
         kCineonLayout},
        {"cineon packing 0", cineon([](PackedPlan& s) { s.packing = 0; }), false, kUnknownPacking},
        {"cineon packing 7", cineon([](PackedPlan& s) { s.packing = 7; }), false, kUnknownPacking},
        {"cineon signed data", cineon([](PackedPlan& s) { s.dataSigned = 1; }), false,
         kCineonLayout},
        {"cineon orientation 7", cineon([](PackedPlan& s) { s.orientation = 7; }), true},
        {"dpx bit size 12", dpx([](PackedPlan& s) { s.bitSize = 12; }), true},
        {"dpx bit size 8", dpx([](PackedPlan& s) { s.bitSize = 8; }), true},
        {"dpx bit size 16", dpx([](PackedPlan& s) { s.bitSize = 16; }), true},
        {"dpx bit size 1", dpx([](PackedPlan& s) { s.bitSize = 1; }), false, kSampleBitSize},
        {"dpx bit size 11", dpx([](PackedPlan& s) { s.bitSize = 11; }), false, kSampleBitSize},
        {"dpx 32-bit float", dpx([](PackedPlan& s) { s.bitSize = 32; }), false, kFloatSamples},
        {"dpx 64-bit float", dpx([](PackedPlan& s) { s.bitSize = 64; }), false, kFloatSamples},
        {"dpx encoding 1", dpx([](PackedPlan& s) { s.encoding = 1; }), false, kRunLengthPixels},
        {"dpx packing 3", dpx([](PackedPlan& s) { s.dpxPacking = 3; }), false, kUnknownPacking},
        {"dpx orientation 8", dpx([](PackedPlan& s) { s.orientation = 8; }), false,
         kUnknownOrientation},
        {"dpx orientation 65535", dpx([](PackedPlan& s) { s.orientation = 65535; }), false,
         kUnknownOrientation},
        {"dpx 9 elements", dpx([](PackedPlan& s) { s.elements = 9; }), false, kTooManyElements},
        {"dpx 9 elements little-endian", dpx([](PackedPlan& s) {
             // Also little-endian, so the element count is checked after the reader swaps the
             // header fields.
             s.elements = 9;
             s.littleEndian = true;
         }),
         false, kTooManyElements},
        {"dpx 65535 elements", dpx([](PackedPlan& s) { s.elements = 65535; }), false,
         kTooManyElements},
        {"dpx 8 elements", dpx([](PackedPlan& s) { s.elements = 8; }), true},
        {"dpx no element", dpx([](PackedPlan& s) { s.elements = 0; }), true},
        {"dpx luma descriptor", dpx([](PackedPlan& s) { s.descriptor = 6; }), true},
        {"dpx R, G, B, A descriptor", dpx([](PackedPlan& s) { s.descriptor = 51; }), true},
        {"dpx A, B, G, R descriptor", dpx([](PackedPlan& s) { s.descriptor = 52; }), true},
        {"dpx filled method B", dpx([](PackedPlan& s) { s.dpxPacking = 2; }), true},
        {"dpx alpha alone", dpx([](PackedPlan& s) { s.descriptor = 4; }), false, kChannelSet},
        {"dpx user-defined channels", dpx([](PackedPlan& s) { s.descriptor = 150; }), false,
         kChannelSet},
        {"dpx Cb, Y, Cr, Y", dpx([](PackedPlan& s) { s.descriptor = 100; }), false,
         kColourDifference},
        {"dpx Cb, Y, Cr", dpx([](PackedPlan& s) { s.descriptor = 102; }), false,
         kColourDifference},
        {"cineon 1 channel", cineon([](PackedPlan& s) { s.channels = 1; }), false, kCineonChannels},
        {"cineon 8-bit samples", cineon([](PackedPlan& s) { s.bitsPerSample = 8; }), true},
        {"cineon 12-bit samples", cineon([](PackedPlan& s) { s.bitsPerSample = 12; }), true},
        {"cineon 12-bit samples of packing 3", cineon([](PackedPlan& s) {
             s.bitsPerSample = 12;
             s.packing = 3;
         }), true},
        {"cineon 16-bit samples", cineon([](PackedPlan& s) { s.bitsPerSample = 16; }), true},
        {"cineon 9-bit samples", cineon([](PackedPlan& s) { s.bitsPerSample = 9; }), false,
         kCineonChannels},
        {"cineon 32-bit samples", cineon([](PackedPlan& s) { s.bitsPerSample = 32; }), false,
         kCineonChannels},
        {"cineon 12-bit samples packed across words", cineon([](PackedPlan& s) {
             s.bitsPerSample = 12;
             s.packing = 0;
         }), false, kUnknownPacking},
        {"cineon 12-bit samples of packing 6", cineon([](PackedPlan& s) {
             s.bitsPerSample = 12;
             s.packing = 6;
         }), false, kUnknownPacking},
        {"cineon 8-bit samples in 16-bit units", cineon([](PackedPlan& s) {
             s.bitsPerSample = 8;
             s.packing = 3;
         }), false, kUnknownPacking},
        {"cineon 16-bit samples of packing 7", cineon([](PackedPlan& s) {
             s.bitsPerSample = 16;
             s.packing = 7;
         }), false, kUnknownPacking},
        {"cineon 12-bit samples cut short",
         MakeCineon({.width = 3, .height = 2, .bitsPerSample = 12}, std::vector<uint32_t>(8, 0)),
         false, kCutShort},
        {"dpx orientation 7", dpx([](PackedPlan& s) { s.orientation = 7; }), true},
    };
    // Only element 0 is read: a second element of another kind is no matter.
    Bytes twelve = dpx([](PackedPlan& s) { s.elements = 2; });
    // Elements follow one another every 72 bytes from offset 780, with the bit size at byte 23 of
    // each. This sets the second element's bit size to 12.
    twelve[780 + 72 + 23] = 12;
    cases.push_back({"dpx second element 12 bits", twelve, true});
    // Channels of different sample sizes cannot be laid out as one pixel.
    Bytes mixed = cineon([](PackedPlan& s) { s.bitsPerSample = 12; });
    // Cineon channel records are 28 bytes apart. This gives the second channel 8 bits while the
    // others keep 12.
    mixed[198 + 28] = 8;
    cases.push_back({"cineon channels of 12 and 8 bits", mixed, false, kCineonChannels});
    Bytes magic = cineon(same);
    // A file whose magic does not match is refused without a reason.
    magic[3] = 0xD6;
    cases.push_back({"cineon wrong magic", magic, false});
    Bytes lower = dpx(same);
    // The DPX magic is matched case by case, so a lower-case first letter is refused.
    lower[0] = 's';
    cases.push_back({"dpx lower-case magic", lower, false});
    Bytes signedSamples = dpx(same);
    // Byte 783 is the low byte of element 0's big-endian data-sign field.
    signedSamples[783] = 1;
    cases.push_back({"dpx signed samples", signedSamples, false, kSignedSamples});
    // 16-bit R, G, B, A samples of 3 x 2 pixels need 48 bytes.
    PackedPlan shortPlan = base;
    shortPlan.bitSize = 16;
    shortPlan.descriptor = 51;
    cases.push_back({"dpx 16-bit R, G, B, A cut short",
                     MakeDpx(shortPlan, std::vector<uint32_t>(11, 0)), false, kCutShort});
    return cases;
}

// Turns a null reason into text, so null and non-null compare as strings and print in failure
// messages.
std::string TextOf(const char* reason)
{
    return reason ? reason : "(none)";
}

// Each refusal gives its reason, and a later accepted file none.
TEST(PackedHeaders, FieldsAcceptedAndRefused)
{
    for (const HeaderCase& c : HeaderCases()) {
        const std::string name = c.name;
        // The prefix of the case name chooses the extension. Every case reuses the same two paths.
        const std::string path = TempPath(name.substr(0, 3) == "dpx" ? "case.dpx" : "case.cin");
        WriteBytes(path, c.file);
        WithPackedImage(path, [&](auto& image) {
            int nativeOrder = -1;
            EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, nullptr, 0),
                      c.accepted ? 1 : 0)
                << name;
            EXPECT_EQ(TextOf(image.GetRefusalReason()), TextOf(c.reason)) << name;
            // A file refused only for short data still has a readable header, so PeekImageInfo
            // succeeds on it.
            EXPECT_EQ(image.PeekImageInfo(path.c_str(), nativeOrder),
                      c.accepted || c.reason == pixio::reasons::kCutShort ? 1 : 0)
                << name;
            // Reading again on the same object must give the B, G, R, A frame and clear any
            // reason.
            if (c.accepted) {
                EXPECT_EQ(image.ReadGraphicCardFriendlyImage(path.c_str(), nativeOrder, 1, nullptr, 0), 1);
                EXPECT_EQ(image.GetColorModel(), CM_BGRA) << name;
                EXPECT_EQ(image.GetRefusalReason(), nullptr) << name;
            }
        });
    }
}

}  // namespace
