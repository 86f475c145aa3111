// Damaged Cineon and DPX files: cut at every header field and inside the
// pixels, header fields set to hostile values (offsets and sizes pointing
// outside the file, element counts beyond the header's eight records), and
// garbage headers. Every read ends cleanly, never touching memory outside
// its header and buffers (the sanitizer build checks); files cut short of
// their pixels are refused, and so is a stream that ends early.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "ByteOrder.h"
#include "DamagedFiles.h"
#include "PackedFixtures.h"
#include "PackedTestSupport.h"

namespace {

using namespace pixio::test;

// 13 x 7 = 91 pixels. Neither size is a multiple of two, so a reader that rounds rows or columns
// up would read past the pixels.
constexpr uint32_t kWidth = 13, kHeight = 7;

std::vector<uint32_t> Words()
{
    // Each pixel holds three values below 1024, stepped by 1, 7 and 13, so the channels and
    // neighbouring pixels differ.
    std::vector<uint32_t> words(size_t{kWidth} * kHeight);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = Word(i % 1024, (i * 7) % 1024, (i * 13) % 1024);
    return words;
}

// ffmpeg's layout: no industry header, the pixels right after the generic one.
Bytes ShortHeaderDpx()
{
    // MakeDpx always writes a 2048-byte header. Removing bytes 1664 to 2047 and pointing the data
    // offset at 1664 leaves a 2028-byte file.
    Bytes file = MakeDpx(
        {.width = kWidth, .height = kHeight, .littleEndian = true, .industrySize = 0}, Words());
    file.erase(file.begin() + 1664, file.begin() + 2048);
    pixio::StoreLE32(&file[4], 1664);
    return file;
}

struct Source {
    std::string name;
    Bytes file;
    bool dpx;
};

std::vector<Source> Sources()
{
    return {
        {"cineon big-endian", MakeCineon({.width = kWidth, .height = kHeight}, Words()), false},
        {"cineon little-endian right",
         MakeCineon({.width = kWidth, .height = kHeight, .littleEndian = true, .packing = 6},
                    Words()),
         false},
        {"dpx big-endian", MakeDpx({.width = kWidth, .height = kHeight}, Words()), true},
        {"dpx little-endian short header", ShortHeaderDpx(), true},
    };
}

// Offsets where a header field starts.
const std::vector<size_t> kCineonFields = {0,   4,   8,   12,  16,  20,   24,   156,  192,  193,
                                           196, 197, 198, 200, 204, 208,  420,  680,  681,  682,
                                           684, 688, 712, 716, 972, 1028, 1032, 1068, 1072, 2047};
const std::vector<size_t> kDpxFields = {0,    4,    8,    16,   20,   24,   28,   32,   660, 768,
                                        770,  772,  776,  780,  800,  803,  804,  806,  808, 1408,
                                        1620, 1628, 1663, 1664, 1712, 1724, 1920, 1932, 2047};

struct Hostile {
    const char* name;
    size_t offset;  // of a field in machine order; reversed for big-endian files
    uint32_t value;
    unsigned width;
    bool mustFail;
};

// mustFail marks fields that make the pixels impossible to read, so the read must be refused. The
// other cases only have to end cleanly, whether or not they succeed. For example, offset 2100
// leaves 312 of the 364 pixel bytes, and a width one more needs 98 words where 91 are stored.
const Hostile kCineonHostile[] = {
    {"data offset past the end", 4, 0xFFFFFFF0, 4, true},
    {"data offset near the end", 4, 2100, 4, true},
    {"data offset 0", 4, 0, 4, false},
    {"width 2^32 - 1", 200, 0xFFFFFFFF, 4, true},
    {"height 2^32 - 1", 204, 0xFFFFFFFF, 4, true},
    {"width 2^30", 200, 0x40000000, 4, true},
    {"width 65536", 200, 65536, 4, true},
    {"width 0", 200, 0, 4, true},
    {"width one more", 200, kWidth + 1, 4, true},
    {"packing 0", 681, 0, 1, true},
    {"interleave 2", 680, 2, 1, true},
    {"orientation 255", 192, 255, 1, false},
    {"channel count 255", 193, 255, 1, false},
    {"bits 0", 198, 0, 1, false},
};

// The offsets are those MakeDpx writes: 768 orientation, 770 element count, 772/776 width and
// height, 28 industry size, and, in the first element record at 780, 803 bit size, 806 encoding
// and 808 data offset.
const Hostile kDpxHostile[] = {
    {"data offset past the end", 4, 0xFFFFFFF0, 4, true},
    {"data offset near the end", 4, 2100, 4, true},
    {"data offset 0", 4, 0, 4, false},
    {"width 2^32 - 1", 772, 0xFFFFFFFF, 4, true},
    {"height 2^32 - 1", 776, 0xFFFFFFFF, 4, true},
    {"width 2^30", 772, 0x40000000, 4, true},
    {"height 65536", 776, 65536, 4, true},
    {"height 0", 776, 0, 4, true},
    {"height one more", 776, kHeight + 1, 4, true},
    {"9 elements", 770, 9, 2, true},
    {"65535 elements", 770, 65535, 2, true},
    {"orientation 65535", 768, 65535, 2, true},
    {"bit size 16", 803, 16, 1, true},
    {"encoding 1", 806, 1, 2, true},
    {"industry size 2^32 - 1", 28, 0xFFFFFFFF, 4, false},
    {"element data offset past the end", 808, 0xFFFFFFFF, 4, false},
};

// Lays the value out low byte first, then reverses it for big-endian files. For example, width 2
// and value 9 give {09, 00}, or {00, 09} in a big-endian file. A one-byte field is unchanged by
// the reversal.
Bytes Set(const Bytes& file, const Hostile& h)
{
    Bytes bytes(h.width);
    for (unsigned i = 0; i < h.width; ++i)
        bytes[i] = static_cast<uint8_t>(h.value >> (8 * i));
    if (!IsLittleEndianFile(file))
        std::reverse(bytes.begin(), bytes.end());
    return Poke(file, h.offset, bytes);
}

std::vector<Damage> Damages()
{
    std::vector<Damage> damages;
    for (const Source& source : Sources()) {
        // Cuts fall at every field start, at the data offset, halfway through the 364 pixel bytes,
        // and one byte short of the end. Sorting and removing duplicates keeps a cut listed twice
        // from producing two cases.
        std::vector<size_t> cuts = source.dpx ? kDpxFields : kCineonFields;
        const size_t data = DataOffsetOf(source.file);
        cuts.insert(cuts.end(), {data, data + 4 * kWidth * kHeight / 2, source.file.size() - 1});
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (size_t cut : cuts) {
            // Offsets at or past the end are skipped. The 2028-byte short-header DPX, for
            // instance, drops 2047.
            if (cut < source.file.size())
                damages.push_back(
                    {source.name + " cut at " + std::to_string(cut), Cut(source.file, cut), true});
        }
        for (const Hostile& h : source.dpx ? std::span<const Hostile>(kDpxHostile)
                                           : std::span<const Hostile>(kCineonHostile))
            damages.push_back({source.name + " " + h.name, Set(source.file, h), h.mustFail});
        for (uint32_t seed : {1u, 2u, 3u}) {
            // Bytes 0 to 3 are kept, so the file still starts with its format's magic and the
            // reader goes on into the noise. Garbage may still parse, so these cases need not
            // fail.
            Bytes file = source.file;
            const Bytes noise = Garbage(std::min<size_t>(2044, file.size() - 4), seed);
            std::copy(noise.begin(), noise.end(), file.begin() + 4);
            damages.push_back(
                {source.name + " garbage header seed " + std::to_string(seed), file, false});
        }
    }
    return damages;
}

class DamagedPacked : public testing::TestWithParam<Damage> {};

TEST_P(DamagedPacked, EveryReadEndsCleanly)
{
    const Damage& damage = GetParam();
    // Case names begin with their source's name, and only the DPX sources begin with "dpx".
    if (damage.name.rfind("dpx", 0) == 0)
        ReadEveryWay([]() -> TImage* { return new TDPXImage; }, damage, TempPath("damaged.dpx"));
    else
        ReadEveryWay([]() -> TImage* { return new TCINImage; }, damage, TempPath("damaged.cin"));
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedPacked, testing::ValuesIn(Damages()),
                         [](const testing::TestParamInfo<Damage>& info) {
                             return CaseName(info.param.name);
                         });

// A stream (no size to check beforehand) is refused without waiting for
// its writer; the image is left without buffer, the caller's or its own.
TEST(PackedShortRead, AStreamIsRefused)
{
    // A FIFO has no size to check beforehand, and nothing ever writes to it, so a reader that
    // waited for data would hang.
    for (const Source& source : Sources()) {
        const std::string path = TempPath(source.dpx ? "stream.dpx" : "stream.cin");
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        // A caller buffer of four bytes per pixel, filled with 0xAB. The image must not keep it
        // after refusing the stream.
        Bytes caller(4 * size_t{kWidth} * kHeight, 0xAB);
        WithPackedImage(path, [&](auto& image) {
            int nativeOrder = -1;
            EXPECT_EQ(image.ReadImage(path.c_str(), nativeOrder, caller.data(),
                                      static_cast<unsigned>(caller.size()), 1, nullptr, nullptr),
                      0)
                << source.name;
            EXPECT_EQ(image.GetImageBuffer(), nullptr) << source.name;
        });
        // Removing the FIFO lets the next source's mkfifo at the same name succeed, since both
        // Cineon sources and both DPX sources share a path.
        unlink(path.c_str());
    }
}

}  // namespace
