// Files outside the decoder's subset are refused with the code of the check
// that fails, before any decoding; damaged files fail cleanly, never
// reading past the file (the sanitizer build checks) nor hanging.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "Jp2Fixtures.h"
#include "RefusalReasons.h"
#include "TJP2Image.h"
#include "jp2/ByteSource.h"
#include "jp2/JP2Decoder.h"
#include "jp2/JP2Exception.h"

namespace {

namespace jp2 = pixio::jp2;
using namespace pixio::test;

// The four exception families a refusal can belong to, matched by IsKind.
enum class Kind { Box, Marker, Unsupported, Inconsistent };

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Box:
        return "box";
    case Kind::Marker:
        return "marker";
    case Kind::Unsupported:
        return "unsupported";
    default:
        return "inconsistent";
    }
}

// dynamic_cast accepts the named class or any class derived from it, so a more specific exception
// still counts as its family.
bool IsKind(const jp2::JP2Exception& e, Kind kind)
{
    switch (kind) {
    case Kind::Box:
        return dynamic_cast<const jp2::JP2BoxException*>(&e) != nullptr;
    case Kind::Marker:
        return dynamic_cast<const jp2::MarkerException*>(&e) != nullptr;
    case Kind::Unsupported:
        return dynamic_cast<const jp2::JP2UnsuppDecodeException*>(&e) != nullptr;
    default:
        return dynamic_cast<const jp2::DecoderInconsistency*>(&e) != nullptr;
    }
}

// Success needs both the family and the numeric code to match; a decode that finishes without
// throwing is reported as a failure.
testing::AssertionResult RefusedWith(const std::string& file, Kind kind, int code)
{
    try {
        // The output picture goes next to the input, with .bmp appended to its name.
        jp2::JP2Decoder::Decode(file, file + ".bmp");
    } catch (const jp2::JP2Exception& e) {
        if (IsKind(e, kind) && e.Code() == code)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "refused with code " << e.Code() << " of "
                                           << typeid(e).name() << ", not " << KindName(kind)
                                           << " " << code;
    }
    return testing::AssertionFailure() << "decoded";
}

// A lossless colour file made by opj_compress with the options.
std::string MakeFile(const std::string& name, const std::string& options, unsigned channels = 3)
{
    const std::string path = TempPath(name);
    // Every file is a 96 x 80 smooth picture, so the cases differ from a default lossless file
    // only in their options and channel count.
    if (!Compress(SmoothPicture(96, 80, channels), path, options))
        return "";
    return path;
}

size_t Find(const Bytes& bytes, const std::string& text)
{
    // Returns bytes.size() when the text is absent, so callers that index with the result need the
    // text to be present.
    const Bytes wanted(text.begin(), text.end());
    return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end()) -
                               bytes.begin());
}

struct RefusalCase {
    const char* name;
    const char* options;
    Kind kind;
    int code;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class Jp2Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Jp2Refusal, IsRefusedWithTheCheckCode)
{
    const RefusalCase& c = GetParam();
    const std::string file = MakeFile(std::string(c.name) + ".jp2", c.options);
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(RefusedWith(file, c.kind, c.code));
    // The image class tells the user why.
    TJP2Image image;
    int nativeOrder = 0;
    // ReadImage returns 0 for the refusal and leaves a reason string, which must be the shared
    // subset reason.
    EXPECT_EQ(image.ReadImage(file.c_str(), nativeOrder, nullptr, 0, 1, nullptr, nullptr), 0);
    EXPECT_STREQ(image.GetRefusalReason(), pixio::reasons::kJp2Subset);
}

// Each row gives the opj_compress option that takes the file out of the subset, with the family
// and code of the check that must catch it; tiles and tile parts share code 4, and the three
// code-block styles share code 12.
const RefusalCase kRefusalCases[] = {
    {"SeveralLayers", "-r 40,20,10", Kind::Unsupported, 0},
    {"RpclProgression", "-p RPCL", Kind::Unsupported, 3},
    {"SmallCodeBlocks", "-b 32,32", Kind::Unsupported, 11},
    {"StartOfPacketMarkers", "-SOP", Kind::Unsupported, 7},
    {"EndOfPacketHeaderMarkers", "-EPH", Kind::Unsupported, 8},
    {"SeveralTiles", "-t 48,48", Kind::Unsupported, 4},
    {"SeveralTileParts", "-TP R", Kind::Unsupported, 4},
    {"Precincts", "-c [64,64]", Kind::Unsupported, 5},
    {"BypassStyle", "-M 1", Kind::Unsupported, 12},
    {"SegmentationStyle", "-M 32", Kind::Unsupported, 12},
    {"ResetStyle", "-M 2", Kind::Unsupported, 12},
    {"RegionOfInterest", "-ROI c=0,U=3", Kind::Unsupported, 9},
};

INSTANTIATE_TEST_SUITE_P(Files, Jp2Refusal, testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Jp2Refusal, FourComponentsAreOutsideTheSubset)
{
    // An empty option string gives the default lossless coding, so the fourth component is the
    // only difference from a file in the subset.
    const std::string file = MakeFile("four.jp2", "", 4);
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(RefusedWith(file, Kind::Unsupported, 1));
    // The header read still reports them.
    EXPECT_EQ(jp2::JP2Decoder::ReadHeader(file).components, 4u);
}

TEST(Jp2Refusal, RawCodestreamsFailAtTheSignature)
{
    // These extensions make opj_compress write a bare codestream with no boxes, so the signature
    // check refuses it with box code 5.
    for (const char* extension : {".j2k", ".j2c", ".jpc"}) {
        const std::string file = MakeFile(std::string("raw") + extension, "");
        ASSERT_FALSE(file.empty()) << extension;
        EXPECT_TRUE(RefusedWith(file, Kind::Box, 5)) << extension;
    }
}

// Edits of a good file and the refusal each must give.
struct Edit {
    const char* name;
    std::function<void(Bytes&)> change;
    Kind kind;
    int code;
};

// The length is big-endian in the first 4 bytes; only the low byte is set, and fill_n zeroes the
// upper three after copy_n places the type, so contents must stay under 248 bytes.
Bytes Box(const std::string& type, size_t contents)
{
    Bytes box(8 + contents, 'x');
    box[3] = static_cast<uint8_t>(box.size());
    std::copy_n(type.begin(), 4, box.begin() + 4);
    std::fill_n(box.begin(), 3, 0);
    return box;
}

TEST(Jp2Refusal, EditedFileStructureIsRefused)
{
    // Box offsets follow the JP2 layout: b[11] is the signature box's last byte, b[16] the first
    // letter of the file-type box's type, b[20..23] its brand and b[24..27] its minor version, so
    // offset 32 is just past that box.
    const std::string good = MakeFile("good.jp2", "");
    ASSERT_FALSE(good.empty());
    // The signature box takes 12 bytes and the file-type box 20 after it.
    const Edit edits[] = {
        {"xml box", [](Bytes& b) { const Bytes x = Box("xml ", 5); b.insert(b.begin() + 32, x.begin(), x.end()); },
         Kind::Box, 4},
        {"uuid box", [](Bytes& b) { const Bytes x = Box("uuid", 16); b.insert(b.end(), x.begin(), x.end()); },
         Kind::Box, 4},
        {"minor version 1", [](Bytes& b) { b[27] = 1; }, Kind::Box, 9},
        {"other brand", [](Bytes& b) { b[23] = 'x'; }, Kind::Box, 8},
        {"bad signature", [](Bytes& b) { b[11] = 0x0B; }, Kind::Box, 6},
        {"no file type", [](Bytes& b) { b[16] = 'F'; }, Kind::Box, 7},
        {"colour profile", [](Bytes& b) { b[Find(b, "colr") + 4] = 2; }, Kind::Unsupported, 14},
        {"no start of codestream", [](Bytes& b) { b[Find(b, "jp2c") + 5] = 0x4E; }, Kind::Marker, 7},
        {"image header not first", [](Bytes& b) { b[Find(b, "ihdr")] = 'I'; }, Kind::Box, 11},
        {"zero width", [](Bytes& b) { std::fill_n(b.begin() + Find(b, "ihdr") + 8, 4, 0); }, Kind::Box, 12},
    };
    // Edits on found boxes count from their type code: colr + 4 is the method byte, jp2c + 5 the
    // second byte of the codestream's first marker, and ihdr + 8 the width, which follows the
    // 4-byte height.
    const Bytes original = ReadBytes(good);
    for (const Edit& edit : edits) {
        // Each edit starts from an unchanged copy, so exactly one change is tested at a time.
        Bytes bytes = original;
        edit.change(bytes);
        const std::string path = TempPath("edited.jp2");
        WriteBytes(path, bytes);
        EXPECT_TRUE(RefusedWith(path, edit.kind, edit.code)) << edit.name;
    }
}

TEST(Jp2Damage, BlocksOf2To31BytesAreRefusedAndReadsStopAtTheEnd)
{
    const uint8_t bytes[3] = {1, 2, 3};
    // A length of INT32_MAX is refused at construction and one less is accepted; only the first
    // byte is then read.
    EXPECT_THROW(jp2::ByteSource(bytes, INT32_MAX), jp2::DecoderInconsistency);
    jp2::ByteSource source(bytes, INT32_MAX - 1);
    EXPECT_EQ(source.U8(), 1);
    jp2::ByteSource small(bytes, 3);
    // U16 reads big-endian: bytes 1 and 2 give 0x0102.
    EXPECT_EQ(small.U16(), 0x0102);
    // With one byte left a 16-bit read throws without consuming it, so the following U8 still
    // returns 3, and the next read at the end throws.
    EXPECT_THROW(small.U16(), jp2::ByteInputException);
    EXPECT_EQ(small.U8(), 3);
    EXPECT_THROW(small.U8(), jp2::ByteInputException);
}

TEST(Jp2Damage, TileLengthZeroRunsToTheEndOfTheCodestream)
{
    const std::string good = MakeFile("psot.jp2", "");
    ASSERT_FALSE(good.empty());
    Bytes bytes = ReadBytes(good);
    // FF 90 is the start-of-tile marker; its segment holds a 2-byte length and a 2-byte tile index
    // before the 4-byte tile-part length, hence offset 6.
    const size_t sot = Find(bytes, "\xFF\x90");
    ASSERT_LT(sot, bytes.size());
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(sot) + 6, 4, 0);
    const std::string path = TempPath("psot0.jp2");
    WriteBytes(path, bytes);
    jp2::JP2Decoder::Decode(good, TempPath("psot-good.bmp"));
    jp2::JP2Decoder::Decode(path, TempPath("psot-zero.bmp"));
    // A zero tile-part length must decode to the very same BMP bytes as the original length.
    EXPECT_EQ(ReadBytes(TempPath("psot-good.bmp")), ReadBytes(TempPath("psot-zero.bmp")));
}

// Decodes a damaged file; success or a decoder failure are both fine, any
// other outcome (a crash, a foreign exception) fails the test.
void DecodeDamaged(const Bytes& bytes, const std::string& what)
{
    // Every damaged decode reuses one path, overwriting the previous file.
    const std::string path = TempPath("damaged.jp2");
    WriteBytes(path, bytes);
    try {
        jp2::JP2Decoder::Decode(path, path + ".bmp");
    } catch (const jp2::JP2Exception&) {
    } catch (...) {
        ADD_FAILURE() << what << ": a foreign exception";
    }
}

TEST(Jp2Damage, TruncatedFilesFailCleanly)
{
    for (const char* options : {"", "-I -r 10"}) {
        const std::string good = MakeFile("truncated.jp2", options);
        ASSERT_FALSE(good.empty());
        const Bytes original = ReadBytes(good);
        // Lengths step by 1 + length / 8: one at a time up to 8, then 10, 12, 14, 16, 19 and so
        // on, each step about an eighth of the length, so short cuts are covered densely and long
        // files in few decodes.
        for (size_t length = 0; length < original.size(); length += 1 + length / 8) {
            const Bytes cut(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length));
            DecodeDamaged(cut, "cut at " + std::to_string(length));
        }
    }
}

TEST(Jp2Damage, CorruptedBytesFailCleanly)
{
    // A small file, and one with enough code-blocks to be decoded by
    // several threads, whose failures must come back the same way.
    struct Case {
        unsigned width, height;
        const char* options;
        int rounds;
    };
    for (const Case& c : {Case{96, 80, "-n 4", 300}, Case{320, 240, "", 60}}) {
        const std::string good = TempPath("corrupt.jp2");
        ASSERT_TRUE(Compress(BusyPicture(c.width, c.height, 3), good, c.options));
        const Bytes original = ReadBytes(good);
        // A fixed seed damages the same bytes on every run, so a failing round can be repeated.
        std::mt19937 random(14);
        for (int round = 0; round < c.rounds; ++round) {
            Bytes bytes = original;
            // Rounds cycle through 1, 2, 3 and 4 changed bytes, each at a random position with a
            // random value.
            const int changes = 1 + round % 4;
            for (int i = 0; i < changes; ++i)
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            DecodeDamaged(bytes, std::to_string(c.width) + " round " + std::to_string(round));
        }
    }
}

}  // namespace
