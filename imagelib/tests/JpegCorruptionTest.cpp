// Damaged JPEG files: cut in the headers and in the entropy-coded data,
// header fields and tables set to hostile values, data garbled. Every read
// ends cleanly and reads nothing outside its buffers; a file whose
// entropy-coded data is cut short is refused, never shown half grey.
#include <gtest/gtest.h>

#include <set>

#include "DamagedFiles.h"
#include "FormatFixtures.h"
#include "JpegFixtures.h"
#include "TJPGImage.h"

namespace {

using namespace pixio::test;

struct Source {
    std::string name;
    Bytes file;
};

std::vector<Source> Sources()
{
    const JpegFixture fixtures[] = {
        {"damage_baseline", "cjpeg -restart 2B -outfile {out} {in}", 37, 23},
        {"damage_progressive", "cjpeg -progressive -restart 1B -outfile {out} {in}", 37, 23},
        {"damage_grey", "cjpeg -grayscale -outfile {out} {in}", 21, 13},
    };
    std::vector<Source> sources;
    for (const JpegFixture& fixture : fixtures)
        sources.push_back({fixture.name, ReadBytes(MakeJpegFixture(fixture))});
    return sources;
}

// Offset of a field of the first segment of the marker (0 when none).
size_t At(const Bytes& file, uint8_t marker, size_t field)
{
    const size_t segment = FindJpegMarker(file, marker);
    return segment ? segment + 4 + field : 0;
}

// Cuts: in each header segment, right after the first scan header, and at
// spread points of the entropy-coded data up to its last byte.
void AddCuts(std::vector<Damage>& damages, const Source& source)
{
    const Bytes& file = source.file;
    const size_t data = FirstScanData(file);
    std::set<size_t> cuts = {0, 1, 2, 3, 5, At(file, 0xC0, 3), At(file, 0xC2, 3), At(file, 0xC4, 10),
                             At(file, 0xDB, 30), data - 3, data};
    for (size_t step = 1; step < 8; ++step)
        cuts.insert(data + (file.size() - 2 - data) * step / 8);
    cuts.insert(file.size() - 3);  // the last byte of entropy-coded data
    for (size_t cut : cuts) {
        // Cuts inside the last scan of the progressive file are refused as
        // well; earlier ones may end between two scans.
        const bool last = source.name != "damage_progressive" || cut > file.size() - 20;
        damages.push_back({source.name + " cut at " + std::to_string(cut), Cut(file, cut), cut >= data ? last : true});
    }
    // Without its EOI marker the picture is whole.
    damages.push_back({source.name + " without EOI", Cut(file, file.size() - 2), false});
}

void AddHostileFields(std::vector<Damage>& damages, const Source& source)
{
    struct Hostile {
        const char* name;
        uint8_t marker;
        size_t field;
        Bytes bytes;
        bool mustFail;
    };
    const Hostile hostile[] = {
        {"height 0", 0xC0, 1, {0, 0}, true},
        {"width 0", 0xC0, 3, {0, 0}, true},
        {"size 65535 x 65535", 0xC0, 1, {0xFF, 0xFF, 0xFF, 0xFF}, true},
        {"size 4000 x 4000", 0xC0, 1, {0x0F, 0xA0, 0x0F, 0xA0}, true},
        {"progressive size 4000 x 4000", 0xC2, 1, {0x0F, 0xA0, 0x0F, 0xA0}, true},
        {"precision 16", 0xC0, 0, {16}, true},
        {"no components", 0xC0, 5, {0}, true},
        {"five components", 0xC0, 5, {5}, true},
        {"sampling 0 x 0", 0xC0, 7, {0x00}, false},
        {"sampling 3 x 1", 0xC0, 7, {0x31}, false},
        {"sampling 4 x 4", 0xC0, 7, {0x44}, false},
        {"quantisation table 4", 0xC0, 8, {4}, true},
        {"quantisation table 3 undefined", 0xC0, 8, {3}, true},
        {"huffman counts past 256", 0xC4, 1, Bytes(16, 0xFF), true},
        {"huffman class 2", 0xC4, 0, {0x20}, true},
        {"huffman lengths overfull", 0xC4, 1, {3, 0, 0, 0}, true},
        {"quantisation table precision 2", 0xDB, 0, {0x20}, true},
        {"scan of no component", 0xDA, 0, {0}, true},
        {"scan of an unknown component", 0xDA, 1, {0x77}, true},
        {"scan with huffman table 3 undefined", 0xDA, 2, {0x33}, true},
        {"restart interval 1", 0xDD, 0, {0, 1}, false},
        {"restart interval 65535", 0xDD, 0, {0xFF, 0xFF}, false},
        {"restart interval 0", 0xDD, 0, {0, 0}, false},
    };
    for (const Hostile& h : hostile) {
        const size_t at = At(source.file, h.marker, h.field);
        if (at)
            damages.push_back({source.name + " " + h.name, Poke(source.file, at, h.bytes), h.mustFail});
    }
}

void AddGarbledData(std::vector<Damage>& damages, const Source& source)
{
    const Bytes& file = source.file;
    const size_t data = FirstScanData(file);
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const size_t length = std::min<size_t>(24, file.size() - 2 - data);
        const size_t offset = data + (file.size() - 2 - data - length) * seed / 5;
        damages.push_back({source.name + " garbled data seed " + std::to_string(seed),
                           Poke(file, offset, Garbage(length, seed)), false});
    }
    // Renumbered restart markers and a frame type the data does not follow.
    for (size_t i = data; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xD1) {
            damages.push_back({source.name + " restart marker out of turn", Poke(file, i + 1, {0xD5}), true});
            break;
        }
    const size_t frame = FindJpegMarker(file, 0xC0) ? FindJpegMarker(file, 0xC0) : FindJpegMarker(file, 0xC2);
    damages.push_back({source.name + " frame type swapped", Poke(file, frame + 1, {uint8_t(file[frame + 1] ^ 2)}), true});
    Bytes garbage = Garbage(file.size(), 7);
    garbage[0] = 0xFF;
    garbage[1] = 0xD8;
    damages.push_back({source.name + " garbage after SOI", garbage, true});
}

std::vector<Damage> Damages()
{
    std::vector<Damage> damages;
    for (const Source& source : Sources()) {
        AddCuts(damages, source);
        AddHostileFields(damages, source);
        AddGarbledData(damages, source);
    }
    return damages;
}

class DamagedJpeg : public testing::TestWithParam<Damage> {};

TEST_P(DamagedJpeg, EveryReadEndsCleanly)
{
    ReadEveryWay([]() -> TImage* { return new TJPGImage; }, GetParam(), TempPath("damaged.jpg"));
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedJpeg, testing::ValuesIn(Damages()),
                         [](const testing::TestParamInfo<Damage>& info) { return CaseName(info.param.name); });

}  // namespace
