// Damaged SGI files: cut at every header field, inside the tables and the
// pixels, header fields set to hostile values, and garbage offset and
// length tables. Every read ends cleanly; files cut short are refused.
#include <gtest/gtest.h>

#include "ByteOrder.h"
#include "DamagedFiles.h"
#include "FormatFixtures.h"
#include "TSGIImage.h"

namespace {

using namespace pixio::test;

// Both layouts are 13 x 7. The verbatim one has four 8-bit channels, and the run-length one
// (storage 1) has three, so it has 7 x 3 = 21 rows in each table.
constexpr SgiLayout kVerbatim{.width = 13, .height = 7, .channels = 4};
constexpr SgiLayout kRunLength{.storage = 1, .width = 13, .height = 7, .channels = 3};

// The four sources are: verbatim 8-bit RGBA, verbatim 16-bit RGB, run-length 8-bit RGB, and the
// same run-length file turned to little-endian by LittleEndianSgi.
std::vector<std::pair<std::string, Bytes>> Sources()
{
    const SgiLayout words{.bytesPerChannel = 2, .width = 13, .height = 7, .channels = 3};
    return {
        {"verbatim rgba8", MakeSgi(kVerbatim, Pattern(13, 7, 4))},
        {"verbatim rgb16", MakeSgi(words, Pattern(13, 7, 6))},
        {"run-length rgb8", MakeSgi(kRunLength, EncodeSgiRle(kRunLength, Pattern(13, 7, 3)))},
        {"little-endian run-length rgb8",
         LittleEndianSgi(MakeSgi(kRunLength, EncodeSgiRle(kRunLength, Pattern(13, 7, 3))))},
    };
}

// Entry i of the start (or length) table of the run-length source.
size_t Entry(bool lengths, size_t i)
{
    // The tables start after the 512-byte header, with 4 bytes per entry, and the length table
    // follows the 21 start entries of kRunLength. For example, Entry(false, 20) = 592 and
    // Entry(true, 0) = 596. For the other layouts these offsets do not point at table entries.
    return 512 + 4 * (lengths ? 21 + i : i);
}

std::vector<Damage> Damages()
{
    std::vector<Damage> damages;
    // Cutting at each offset ends the file just before that field. The hostile list below places
    // the x, y and z sizes at 6, 8 and 10. 511, 512 and 516 end the header one byte early, exactly
    // at its end, and after the first table entry.
    const size_t fieldStarts[] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 16, 20, 24, 104, 108, 511, 512, 516};
    for (const auto& [name, file] : Sources()) {
        std::vector<size_t> cuts(std::begin(fieldStarts), std::end(fieldStarts));
        // 512 + 84 and 512 + 168 end the file after the start table and after the length table of
        // the run-length sources. The half-way and one-byte-short cuts land inside the pixels.
        // Only these cut files carry true as the Damage's third field.
        cuts.insert(cuts.end(), {512 + 84, 512 + 168, file.size() / 2, file.size() - 1});
        for (size_t cut : cuts)
            damages.push_back({name + " cut at " + std::to_string(cut), Cut(file, cut), true});
    }
    struct Hostile {
        const char* name;
        size_t offset;
        Bytes bytes;
    };
    // The bytes are big-endian, so {0x27, 0x10} is 10000.
    const Hostile hostile[] = {
        {"x size 65535", 6, {0xFF, 0xFF}},
        {"y size 10000", 8, {0x27, 0x10}},
        {"z size 4 on three planes", 10, {0, 4}},
        {"dimension 2", 4, {0, 2}},
        {"storage flag on verbatim data", 2, {1}},
        {"2 bytes a sample on 8-bit data", 3, {2}},
        {"magic swapped", 0, {0xDA, 0x01}},
    };
    for (const auto& [name, file] : Sources())
        for (const Hostile& h : hostile)
            damages.push_back({name + " " + h.name, Poke(file, h.offset, h.bytes), false});

    // Sources()[2] is the big-endian run-length file, the only one whose tables Entry addresses
    // correctly.
    const Bytes runs = Sources()[2].second;
    struct TableDamage {
        const char* name;
        bool lengths;
        size_t entry;
        uint32_t value;
    };
    // Starts of 0 and 520 point rows at the header and into the start table. runs.size() points
    // exactly at the end. Values near 2^32 make any start plus length wrap in 32-bit arithmetic.
    const TableDamage tables[] = {
        {"start 0 (the header)", false, 0, 0},
        {"start inside the tables", false, 3, 520},
        {"start at the end", false, 20, static_cast<uint32_t>(runs.size())},
        {"start past the end", false, 20, 0xFFFFFFF0u},
        {"length 0", true, 0, 0},
        {"length 1", true, 5, 1},
        {"length past the end", true, 20, 0xFFFFFFFFu},
        {"length of the whole file", true, 7, static_cast<uint32_t>(runs.size())},
    };
    for (const TableDamage& t : tables) {
        Bytes file = runs;
        // Table entries are big-endian, so they are stored with StoreBE32.
        pixio::StoreBE32(&file[Entry(t.lengths, t.entry)], t.value);
        damages.push_back({std::string("table ") + t.name, file, false});
    }
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
        Bytes tablesNoise = runs, packetNoise = runs;
        const Bytes noise = Garbage(runs.size(), seed);
        // Bytes 512 to 679 are both tables (21 x 4 x 2 = 168). The packets begin at 680, so one
        // file has noisy tables with good packets, and the other has good tables with noisy
        // packets.
        std::copy(noise.begin(), noise.begin() + 168, tablesNoise.begin() + 512);
        std::copy(noise.begin() + 680, noise.end(), packetNoise.begin() + 680);
        damages.push_back({"garbage tables seed " + std::to_string(seed), tablesNoise, false});
        damages.push_back({"garbage packets seed " + std::to_string(seed), packetNoise, false});
    }
    return damages;
}

class DamagedSgi : public testing::TestWithParam<Damage> {};

TEST_P(DamagedSgi, EveryReadEndsCleanly)
{
    // Each read gets a fresh TSGIImage from the factory lambda.
    ReadEveryWay([]() -> TImage* { return new TSGIImage; }, GetParam(), TempPath("damaged.sgi"));
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedSgi, testing::ValuesIn(Damages()),
                         [](const testing::TestParamInfo<Damage>& info) {
                             // CaseName turns the damage's description into a name gtest accepts
                             // for the test.
                             return CaseName(info.param.name);
                         });

}  // namespace
