/*
 * Builds the Cineon and DPX files the packed-format tests read, and the samples those tests
 * compare against. Each fixture is either a tool command, with '%s' where the output path goes, or
 * a named source plus a derive function that returns an edited copy of the source's bytes. The two
 * lists are built once, on their first call. The helpers read and write header fields in the
 * file's own byte order, which IsLittleEndianFile takes from the first byte. The field offsets
 * used by the derive functions are the ones MakeCineon and MakeDpx write, so a layout change has
 * to be made in both places.
 */
#include "PackedFixtures.h"

#include <algorithm>
#include <cstring>

#include "ByteOrder.h"

namespace pixio::test {
namespace {

// ImageMagick writes Cineon and DPX files big-endian, packed left-justified,
// the DPX ones with an industry header and the pixels at 8192; ffmpeg's DPX
// files have no industry header and their pixels right after the generic
// header (1664), in the byte order of the pixel format.
constexpr const char* kRose = "convert rose: -depth 10";
constexpr const char* kRoseCrop = "convert rose: -crop 37x21+20+12 +repage -depth 10";
constexpr const char* kCard =
    "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x48 -frames:v 1";
constexpr const char* kOddCard =
    "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=37x21 -frames:v 1";
constexpr const char* kTinyCard =
    "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=8x6 -frames:v 1";

// The command is the tool, its options and a quoted '%s' for the output path. A written fixture
// has no source and no derive function.
FixtureFile Written(std::string name, const std::string& tool, const std::string& options,
                    TORIENTATION orientation = OR_TOPLEFT)
{
    return {std::move(name),
            tool + " " + options + " '%s'",
            "",
            nullptr,
            CM_RGB,
            orientation,
            10,
            false,
            false};
}

// Starts from a copy of the source, so every field not set here carries over. Clearing the command
// marks the file as derived.
FixtureFile Derived(std::string name, const FixtureFile& source, Bytes (*derive)(const Bytes&),
                    TORIENTATION orientation, TCOLORMODEL model = CM_RGB)
{
    FixtureFile file = source;
    file.name = std::move(name);
    file.command.clear();
    file.source = source.name;
    file.derive = derive;
    file.orientation = orientation;
    file.model = model;
    return file;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads through a pointer into the file, so offset + 4 must not exceed the file's size.
uint32_t Load32(const Bytes& file, size_t offset, bool littleEndian)
{
    return littleEndian ? LoadLE32(&file[offset]) : LoadBE32(&file[offset]);
}

uint16_t Load16(const Bytes& file, size_t offset, bool littleEndian)
{
    return littleEndian ? LoadLE16(&file[offset]) : LoadBE16(&file[offset]);
}

void Store32(Bytes& file, size_t offset, uint32_t value, bool littleEndian)
{
    littleEndian ? StoreLE32(&file[offset], value) : StoreBE32(&file[offset], value);
}

void Store16(Bytes& file, size_t offset, uint16_t value, bool littleEndian)
{
    littleEndian ? StoreLE16(&file[offset], value) : StoreBE16(&file[offset], value);
}

void Reverse(Bytes& file, size_t offset, unsigned width)
{
    ReverseBytes(&file[offset], width);
}

// A first byte of 'S' or 'X' is a DPX magic as MakeDpx writes it, which takes width and height
// from 772/776. Anything else is read as Cineon, from the first channel record at 200/204. For the
// corruption tests that gives 13 x 7 = 91.
size_t PixelCount(const Bytes& file)
{
    const bool le = IsLittleEndianFile(file);
    if (file[0] == 'S' || file[0] == 'X')
        return size_t{Load32(file, 772, le)} * Load32(file, 776, le);
    return size_t{Load32(file, 200, le)} * Load32(file, 204, le);
}

// Applies change to every pixel word, kept in the file's byte order.
template <class Change>
void ChangeWords(Bytes& file, Change change)
{
    // change sees each word in machine order, and the result is stored back in the file's order.
    // PixelCount is read again on every step, so change must not touch the header.
    const bool le = IsLittleEndianFile(file);
    const size_t offset = DataOffsetOf(file);
    for (size_t i = 0; i < PixelCount(file); ++i)
        Store32(file, offset + 4 * i, change(Load32(file, offset + 4 * i, le)), le);
}

// Must run while the header is still in the file's order, because DataOffsetOf and PixelCount read
// the magic and size fields to find and count the words.
void SwapWords(Bytes& file)
{
    const size_t offset = DataOffsetOf(file);
    for (size_t i = 0; i < PixelCount(file); ++i)
        Reverse(file, offset + 4 * i, 4);
}

// Pixel words are swapped first, since SwapWords needs the unswapped magic and offsets. The
// one-byte fields, such as orientation and channel count, are left alone. The per-channel loop
// covers eight 28-byte records from 196; the last field it touches is 416, below the 420 block.
Bytes SwappedCineon(const Bytes& file)
{
    Bytes out = file;
    SwapWords(out);
    Reverse(out, 0, 4);
    for (size_t offset :
         {4, 8, 12, 16, 20, 684, 688, 712, 716, 972, 976, 980, 1028, 1032, 1068, 1072})
        Reverse(out, offset, 4);
    for (size_t offset = 420; offset < 452; offset += 4)
        Reverse(out, offset, 4);
    for (size_t channel = 0; channel < 8; ++channel)
        for (size_t field = 4; field < 28; field += 4)
            Reverse(out, 196 + 28 * channel + field, 4);
    return out;
}

Bytes RightJustifiedCineon(const Bytes& file)
{
    Bytes out = file;
    // Moving each word down by 2 bits turns left-justified samples into right-justified ones, and
    // byte 681 records packing 6 to match.
    ChangeWords(out, [](uint32_t word) { return word >> 2; });
    out[681] = 6;
    return out;
}

// Channels stored blue, green, red: the same picture in the other order.
Bytes BgrCineon(const Bytes& file)
{
    Bytes out = file;
    // Reads the three 10-bit samples at bits 22, 12 and 2 and rebuilds the word with them in the
    // opposite order, lowest first.
    ChangeWords(out, [](uint32_t w) {
        return Word((w >> 2) & 0x3FF, (w >> 12) & 0x3FF, (w >> 22) & 0x3FF);
    });
    // Colour codes 3, 2, 1 are written to channels 0, 1, 2, at byte 1 of each record.
    for (uint8_t channel = 0; channel < 3; ++channel)
        out[197 + 28 * channel] = static_cast<uint8_t>(3 - channel);
    return out;
}

// The pixels 2048 bytes later, after a user header.
Bytes LaterDataCineon(const Bytes& file)
{
    const bool le = IsLittleEndianFile(file);
    // Everything from byte 2048 on is copied as pixels, so the source's data must start at 2048.
    // The 2048 filler bytes of 0x55 push the pixels to 4096.
    Bytes out(file.begin(), file.begin() + 2048);
    out.insert(out.end(), 2048, 0x55);
    out.insert(out.end(), file.begin() + 2048, file.end());
    Store32(out, 4, 4096, le);
    // Field 16 receives 2048, the length of the inserted block, and field 20 receives the new
    // total size.
    Store32(out, 16, 2048, le);
    Store32(out, 20, static_cast<uint32_t>(out.size()), le);
    return out;
}

template <uint8_t Code>
Bytes CineonOrientation(const Bytes& file)
{
    Bytes out = file;
    out[192] = Code;
    return out;
}

// Every multi-byte field of the DPX header, the element records counted by
// the header and the film and television fields when there is an industry
// header, and the pixel words, in the other byte order.
Bytes SwappedDpx(const Bytes& file)
{
    const bool le = IsLittleEndianFile(file);
    // Read from the unswapped input. The count is capped at 8, so a larger count never reverses
    // past the eighth 72-byte record, which ends at 1356.
    const unsigned elements = std::min<unsigned>(Load16(file, 770, le), 8);
    const bool industry = Load32(file, 28, le) != 0;
    Bytes out = file;
    // Pixels go first, for the same reason as in SwappedCineon.
    SwapWords(out);
    Reverse(out, 0, 4);
    for (size_t offset :
         {4, 16, 20, 24, 28, 32, 660, 772, 776, 1408, 1412, 1416, 1420, 1424, 1428, 1628, 1632})
        Reverse(out, offset, 4);
    for (size_t offset : {768, 770, 1620, 1622, 1624, 1626})
        Reverse(out, offset, 2);
    for (size_t e = 0; e < elements; ++e) {
        const size_t record = 780 + 72 * e;
        for (size_t field : {0, 4, 8, 12, 16, 28, 32, 36})
            Reverse(out, record + field, 4);
        for (size_t field : {24, 26})
            Reverse(out, record + field, 2);
    }
    // With an industry size of 0, the film and television fields are left as they are.
    if (!industry)
        return out;
    for (size_t offset : {1712, 1716, 1720, 1724, 1728, 1920, 1924})
        Reverse(out, offset, 4);
    for (size_t offset = 1932; offset < 1972; offset += 4)
        Reverse(out, offset, 4);
    return out;
}

template <uint16_t Code>
Bytes DpxOrientation(const Bytes& file)
{
    Bytes out = file;
    // Orientation is a 16-bit field, written in the file's own order.
    Store16(out, 768, Code, IsLittleEndianFile(file));
    return out;
}

// An ffmpeg file given a full industry header: pixels at 2048, film and
// television fields filled.
Bytes IndustryDpx(const Bytes& file)
{
    const bool le = IsLittleEndianFile(file);
    const uint32_t offset = DataOffsetOf(file);
    // The header up to the source's data offset (1664 for ffmpeg's files) is padded with 0xFF to
    // 2048, then the pixels follow. The industry size is 2048 − 1664 = 384.
    Bytes out(file.begin(), file.begin() + offset);
    out.resize(2048, 0xFF);
    out.insert(out.end(), file.begin() + offset, file.end());
    Store32(out, 4, 2048, le);
    Store32(out, 16, static_cast<uint32_t>(out.size()), le);
    Store32(out, 28, 384, le);
    // The first element's own data offset must move to 2048 along with the header's.
    Store32(out, 808, 2048, le);
    for (size_t offset : {1712, 1716, 1720, 1920, 1924})
        Store32(out, offset, static_cast<uint32_t>(offset * 1000 + 7), le);
    for (size_t field = 1724; field < 1732; field += 4)
        Store32(out, field, 0x41C00000, le);  // 24.0
    for (size_t field = 1932; field < 1972; field += 4)
        Store32(out, field, 0x3F800000 + static_cast<uint32_t>(field), le);
    return out;
}

}  // namespace

const std::vector<FixtureFile>& CineonFixtures()
{
    // The lambda runs once, on the first call. The little-endian right-justified rose is derived
    // from the swapped rose, not from the written one.
    static const std::vector<FixtureFile> files = [] {
        const FixtureFile rose = Written("im_rose.cin", kRose, "");
        const FixtureFile crop = Written("im_crop.cin", kRoseCrop, "");
        const FixtureFile le = Derived("le_rose.cin", rose, SwappedCineon, OR_TOPLEFT);
        return std::vector<FixtureFile>{
            rose,
            crop,
            le,
            Derived("le_crop.cin", crop, SwappedCineon, OR_TOPLEFT),
            Derived("right_rose.cin", rose, RightJustifiedCineon, OR_TOPLEFT),
            Derived("le_right_rose.cin", le, RightJustifiedCineon, OR_TOPLEFT),
            Derived("bgr_rose.cin", rose, BgrCineon, OR_TOPLEFT, CM_BGR),
            Derived("later_rose.cin", rose, LaterDataCineon, OR_TOPLEFT),
            Derived("bottom_rose.cin", rose, CineonOrientation<1>, OR_BOTTOMLEFT),
            Derived("right_to_left_rose.cin", rose, CineonOrientation<2>, OR_TOPRIGHT),
            Derived("bottom_right_rose.cin", rose, CineonOrientation<3>, OR_BOTTOMRIGHT),
            Derived("code5_rose.cin", rose, CineonOrientation<5>, OR_BOTTOMLEFT),
            Derived("code6_rose.cin", rose, CineonOrientation<6>, OR_TOPRIGHT),
            Derived("code8_rose.cin", rose, CineonOrientation<8>, OR_TOPLEFT),
        };
    }();
    return files;
}

const std::vector<FixtureFile>& DpxFixtures()
{
    static const std::vector<FixtureFile> files = [] {
        const FixtureFile rose = Written("im_rose.dpx", kRose, "");
        // ffmpeg writes the little-endian card. be_card and industry_card are derived from it.
        const FixtureFile cardLe = Written("ff_card_le.dpx", kCard, "-pix_fmt gbrp10le");
        return std::vector<FixtureFile>{
            rose,
            Written("im_bottom.dpx", kRose, "-orient bottomleft", OR_BOTTOMLEFT),
            Written("im_right.dpx", kRose, "-orient topright", OR_TOPRIGHT),
            Written("im_bottom_right.dpx", kRose, "-orient bottomright", OR_BOTTOMRIGHT),
            cardLe,
            Written("ff_card_be.dpx", kCard, "-pix_fmt gbrp10be"),
            Written("ff_odd_le.dpx", kOddCard, "-pix_fmt gbrp10le"),
            Written("ff_tiny_le.dpx", kTinyCard, "-pix_fmt gbrp10le"),
            Derived("le_rose.dpx", rose, SwappedDpx, OR_TOPLEFT),
            Derived("be_card.dpx", cardLe, SwappedDpx, OR_TOPLEFT),
            Derived("industry_card.dpx", cardLe, IndustryDpx, OR_TOPLEFT),
            Derived("code4_rose.dpx", rose, DpxOrientation<4>, OR_TOPLEFT),
            Derived("code5_rose.dpx", rose, DpxOrientation<5>, OR_TOPRIGHT),
            Derived("code6_rose.dpx", rose, DpxOrientation<6>, OR_BOTTOMLEFT),
            Derived("code7_card.dpx", cardLe, DpxOrientation<7>, OR_BOTTOMRIGHT),
        };
    }();
    return files;
}

const std::vector<FixtureFile>& PackedFixtures(const std::string& name)
{
    // Any name not ending in ".cin" gets the DPX list.
    return EndsWith(name, ".cin") ? CineonFixtures() : DpxFixtures();
}

std::vector<FixtureFile> AllPackedFixtures()
{
    // Cineon fixtures come first, then DPX.
    std::vector<FixtureFile> all = CineonFixtures();
    all.insert(all.end(), DpxFixtures().begin(), DpxFixtures().end());
    return all;
}

std::vector<uint16_t> ReferenceSamples(const std::string& path)
{
    // Cineon files are decoded by ImageMagick, and DPX files by ffmpeg, both as 16-bit
    // little-endian RGB. Tool errors are discarded, so a failed decode yields fewer samples.
    const std::string command =
        EndsWith(path, ".cin")
            ? "convert '" + path + "' -set colorspace sRGB -depth 16 -endian LSB rgb:- 2>/dev/null"
            : "ffmpeg -loglevel error -i '" + path + "' -f rawvideo -pix_fmt rgb48le - 2>/dev/null";
    const Bytes wide = Capture(command);
    std::vector<uint16_t> samples(wide.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint16_t>((LoadLE16(&wide[2 * i]) * 1023u + 32767u) / 65535u);
    return samples;
}

bool IsLittleEndianFile(const Bytes& file)
{
    // 'X' is the first byte of MakeDpx's little-endian magic, and 0xD7 that of MakeCineon's magic
    // stored little-endian. Files shorter than four bytes count as big-endian.
    return file.size() >= 4 && (file[0] == 'X' || file[0] == 0xD7);
}

uint32_t DataOffsetOf(const Bytes& file)
{
    // Both formats keep the data offset at byte 4, so this needs at least eight bytes.
    return Load32(file, 4, IsLittleEndianFile(file));
}

std::vector<uint32_t> WordsOf(const Bytes& file, size_t count)
{
    const bool le = IsLittleEndianFile(file);
    const size_t offset = DataOffsetOf(file);
    std::vector<uint32_t> words(count);
    for (size_t i = 0; i < count; ++i)
        words[i] = Load32(file, offset + 4 * i, le);
    return words;
}

Bytes MakeCineon(const PackedPlan& plan, const std::vector<uint32_t>& words)
{
    const bool le = plan.littleEndian;
    // The header is zero-filled, so every field not set below reads as 0. The pixels start at
    // 2048.
    Bytes file(2048, 0);
    Store32(file, 0, 0x802A5FD7, le);
    Store32(file, 4, 2048, le);
    Store32(file, 8, 1024, le);
    Store32(file, 12, 1024, le);
    Store32(file, 20, static_cast<uint32_t>(2048 + 4 * words.size()), le);
    std::memcpy(&file[24], "V4.5", 4);
    file[192] = static_cast<uint8_t>(plan.orientation);
    file[193] = plan.channels;
    // Three channel records are filled whatever plan.channels says.
    for (size_t c = 0; c < 3; ++c) {
        const size_t record = 196 + 28 * c;
        file[record + 1] = plan.colourCodes[c];
        file[record + 2] = plan.bitsPerSample;
        Store32(file, record + 4, plan.width, le);
        Store32(file, record + 8, plan.height, le);
    }
    file[680] = plan.interleave;
    file[681] = plan.packing;
    file[682] = plan.dataSigned;
    // Words are appended in the plan's byte order, so the file grows by 4 bytes per word.
    for (uint32_t word : words) {
        file.resize(file.size() + 4);
        Store32(file, file.size() - 4, word, le);
    }
    return file;
}

Bytes MakeDpx(const PackedPlan& plan, const std::vector<uint32_t>& words)
{
    const bool le = plan.littleEndian;
    // The 2048-byte header has 1664 at 24, the generic header length.
    Bytes file(2048, 0);
    std::memcpy(&file[0], le ? "XPDS" : "SDPX", 4);
    Store32(file, 4, 2048, le);
    std::memcpy(&file[8], "V1.0", 4);
    Store32(file, 16, static_cast<uint32_t>(2048 + 4 * words.size()), le);
    Store32(file, 24, 1664, le);
    Store32(file, 28, plan.industrySize, le);
    Store16(file, 768, static_cast<uint16_t>(plan.orientation), le);
    Store16(file, 770, plan.elements, le);
    Store32(file, 772, plan.width, le);
    Store32(file, 776, plan.height, le);
    // At most eight element records are written, even when plan.elements counts more. Each record
    // points at the pixels at 2048.
    for (size_t e = 0; e < std::min<size_t>(plan.elements, 8); ++e) {
        const size_t record = 780 + 72 * e;
        file[record + 20] = plan.descriptor;
        file[record + 23] = plan.bitSize;
        Store16(file, record + 24, plan.dpxPacking, le);
        Store16(file, record + 26, plan.encoding, le);
        Store32(file, record + 28, 2048, le);
    }
    for (uint32_t word : words) {
        file.resize(file.size() + 4);
        Store32(file, file.size() - 4, word, le);
    }
    return file;
}

}  // namespace pixio::test
