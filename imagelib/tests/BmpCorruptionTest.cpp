// Damaged BMP files: cut at every header field and inside the pixels, and
// header fields set to hostile values. Every read ends cleanly; files cut
// short of their pixels are refused.
#include <gtest/gtest.h>

#include "DamagedFiles.h"
#include "FormatFixtures.h"
#include "TBMPImage.h"

namespace {

using namespace pixio::test;

// Valid files of each depth, 13 pixels wide so that rows are padded, and
// long enough for the band read's first block of 512 bytes.
std::vector<std::pair<std::string, Bytes>> Sources()
{
    // Row lengths 40, 52 and 16 bytes are 13 pixels of 3, 4 and 1 bytes, rounded up to a multiple
    // of four; the negative height makes the 32-bit file top-down, and the 1024-byte palette holds
    // 256 entries of 4 bytes.
    return {
        {"bgr24", MakeBmp({.width = 13, .height = 17}, Pattern(40, 17, 1))},
        {"bgra32 top-down", MakeBmp({.width = 13, .height = -17, .bits = 32}, Pattern(52, 17, 1))},
        {"index8", MakeBmp({.width = 13, .height = 17, .bits = 8, .colorsUsed = 256,
                            .palette = Bytes(1024, 3)},
                           Pattern(16, 17, 1))},
    };
}

std::vector<Damage> Damages()
{
    std::vector<Damage> damages;
    // Offsets where header fields start; cuts there leave each field missing entirely or only
    // partly present.
    const size_t fieldStarts[] = {0, 1, 2, 6, 8, 10, 14, 18, 22, 26, 28, 30, 34, 38, 42, 46, 50, 53, 54};
    for (const auto& [name, file] : Sources()) {
        std::vector<size_t> cuts(std::begin(fieldStarts), std::end(fieldStarts));
        // Two more cuts fall inside the pixels: at half the file and one byte short of its end.
        cuts.insert(cuts.end(), {file.size() / 2, file.size() - 1});
        for (size_t cut : cuts)
            damages.push_back({name + " cut at " + std::to_string(cut), Cut(file, cut), true});
    }
    struct Hostile {
        const char* name;
        size_t offset;
        Bytes bytes;
    };
    // Values are stored little-endian, so {0, 0, 0, 0x80} at the height offset 22 reads as -2^31.
    const Hostile hostile[] = {
        {"width 0", 18, {0, 0, 0, 0}},
        {"width 2^31 - 1", 18, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"width 2^32 - 1", 18, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"width 2^30", 18, {0, 0, 0, 0x40}},
        {"height 0", 22, {0, 0, 0, 0}},
        {"height -2^31", 22, {0, 0, 0, 0x80}},
        {"height 2^31 - 1", 22, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"height -1", 22, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"pixel data offset 0", 10, {0, 0, 0, 0}},
        {"pixel data offset past the end", 10, {0xF0, 0xFF, 0xFF, 0xFF}},
        {"header size 2^32 - 1", 14, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"type MB on a normal header", 0, {'M', 'B'}},
        {"8 bits on 24-bit rows", 28, {8, 0}},
        {"32 bits on 24-bit rows", 28, {32, 0}},
        {"colours used 2^32 - 1", 46, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // Every hostile value is applied to every source, giving 45 cases.
    for (const auto& [name, file] : Sources())
        for (const Hostile& h : hostile)
            damages.push_back({name + " " + h.name, Poke(file, h.offset, h.bytes), false});
    // Bytes 2 to 53 are replaced by noise while the first two signature bytes are kept, so the
    // reader gets past the type check and has to parse garbage fields.
    for (uint32_t seed : {1u, 2u, 3u}) {
        Bytes file = Sources()[0].second;
        const Bytes noise = Garbage(54, seed);
        std::copy(noise.begin() + 2, noise.end(), file.begin() + 2);
        damages.push_back({"garbage header seed " + std::to_string(seed), file, false});
    }
    return damages;
}

class DamagedBmp : public testing::TestWithParam<Damage> {};

TEST_P(DamagedBmp, EveryReadEndsCleanly)
{
    ReadEveryWay([]() -> TImage* { return new TBMPImage; }, GetParam(), TempPath("damaged.bmp"));
}

// Test names must be alphanumeric or underscore, so each damage description passes through
// CaseName.
INSTANTIATE_TEST_SUITE_P(Table, DamagedBmp, testing::ValuesIn(Damages()),
                         [](const testing::TestParamInfo<Damage>& info) {
                             return CaseName(info.param.name);
                         });

}  // namespace
