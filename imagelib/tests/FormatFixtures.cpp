/*
 * Holds tables of fixture images, along with the byte transforms and hand-built BMP and SGI files
 * the tests use. Each entry is either written by an external tool command, whose %s marks the
 * output path, or derived from another entry by a byte transform. Each table is built once, on
 * first call, inside a static initialiser. Derived entries copy their source's expectations and
 * name that source by its name. MakeFixture creates a file on demand in the temp directory, making
 * its source first when needed and reusing any file already there. ReferenceOf walks back to the
 * tool-written ancestor that reference decoders read.
 */
#include "FormatFixtures.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "ByteOrder.h"

namespace pixio::test {
namespace {

// ImageMagick's built-in picture cropped to an odd size, its alpha a
// gradient so that every alpha value differs along the rows.
constexpr const char* kRose = "convert rose: -crop 67x45+0+0 +repage";
constexpr const char* kRoseAlpha =
    "convert rose: -crop 67x45+0+0 +repage \\( -size 67x45 gradient:white-black \\) -alpha off "
    "-compose CopyOpacity -composite";
// ffmpeg's test card at an odd size, and with an alpha ramp.
constexpr const char* kCard = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=37x21 -frames:v 1";
// For the 37 by 21 card the ramps stay within 8 bits: red reaches at most 36 * 6 = 216, green 20 *
// 12 = 240 and alpha 36 * 5 + 20 = 200, so no channel clips.
constexpr const char* kCardAlpha =
    "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=37x21 -frames:v 1 "
    "-vf format=rgba,geq=r='X*6':g='Y*12':b=128:a='X*5+Y'";

// The target carries its own quoting and, for ImageMagick, a format prefix such as bmp3:, so the
// path placeholder sits inside it.
std::string Tool(const std::string& tool, const std::string& options, const std::string& target)
{
    return tool + " " + options + " " + target;
}

// Every tool-written entry expects bottom-up rows and has neither a source nor a transform.
FixtureFile Written(std::string name, std::string command, TCOLORMODEL model, unsigned depth,
                    bool alpha = false, bool runLength = false)
{
    return {std::move(name), std::move(command), "", nullptr, model, OR_BOTTOMLEFT, depth, alpha,
            runLength};
}

// The copy keeps the source's colour model, depth, alpha and run-length marks. Clearing the
// command is what makes MakeFixture treat the entry as derived.
FixtureFile Derived(std::string name, const FixtureFile& source, Bytes (*derive)(const Bytes&),
                    TORIENTATION orientation)
{
    FixtureFile file = source;
    file.name = std::move(name);
    file.command.clear();
    file.source = source.name;
    file.derive = derive;
    file.orientation = orientation;
    return file;
}

// Returns the first entry of that name, or null.
const FixtureFile* Find(const std::vector<FixtureFile>& table, const std::string& name)
{
    for (const FixtureFile& file : table)
        if (file.name == name)
            return &file;
    return nullptr;
}

void Reverse(Bytes& bytes, size_t offset, unsigned width)
{
    ReverseBytes(bytes.data() + offset, width);
}

}  // namespace

const std::vector<FixtureFile>& BmpFixtures()
{
    // Sources are declared as locals first so that derived entries can copy them.
    // ff_bgra32_top_mb.bmp is derived in two steps, from ff_bgra32_top.bmp, which is itself
    // derived from ff_bgra32.bmp.
    static const std::vector<FixtureFile> files = [] {
        const FixtureFile imBgr =
            Written("im_bgr24.bmp", Tool(kRose, "-type TrueColor", "'%s'"), CM_BGR, 8);
        const FixtureFile imBgrV3 =
            Written("im_bgr24_v3.bmp", Tool("convert rose:", "-type TrueColor", "bmp3:'%s'"), CM_BGR, 8);
        const FixtureFile ffBgr = Written("ff_bgr24.bmp", Tool(kCard, "-pix_fmt bgr24", "'%s'"), CM_BGR, 8);
        const FixtureFile ffBgra = Written("ff_bgra32.bmp", Tool(kCardAlpha, "-pix_fmt bgra", "'%s'"),
                                           CM_BGRA, 8, true);
        const FixtureFile ffGrey = Written("ff_grey8.bmp", Tool(kCard, "-pix_fmt gray", "'%s'"), CM_BGRA, 8);
        const FixtureFile ffBgraTop = Derived("ff_bgra32_top.bmp", ffBgra, TopDownBmp, OR_TOPLEFT);
        const FixtureFile imPal4 = Written(
            "im_pal4.bmp", Tool(kRose, "-colors 16 -type Palette", "bmp3:'%s'"), CM_BGRA, 8);
        const FixtureFile ff565 =
            Written("ff_565.bmp", Tool(kCard, "-pix_fmt rgb565le", "'%s'"), CM_BGRA, 8);
        const FixtureFile imBgraV5 =
            Written("im_bgra32_v5.bmp", Tool(kRoseAlpha, "", "bmp:'%s'"), CM_BGRA, 8, true);
        return std::vector<FixtureFile>{
            imBgr,
            imBgrV3,
            ffBgr,
            ffBgra,
            ffGrey,
            Derived("im_bgr24_top.bmp", imBgr, TopDownBmp, OR_TOPLEFT),
            ffBgraTop,
            Derived("ff_grey8_top.bmp", ffGrey, TopDownBmp, OR_TOPLEFT),
            Derived("im_bgr24_mb.bmp", imBgr, SwappedBmp, OR_BOTTOMLEFT),
            Derived("ff_grey8_mb.bmp", ffGrey, SwappedBmp, OR_BOTTOMLEFT),
            Derived("ff_bgra32_top_mb.bmp", ffBgraTop, SwappedBmp, OR_TOPLEFT),
            Written("im_mono1.bmp", Tool(kRose, "-monochrome -type Palette", "bmp3:'%s'"), CM_BGRA, 8),
            imPal4,
            Derived("im_pal4_top.bmp", imPal4, TopDownBmp, OR_TOPLEFT),
            Written("im_rle8.bmp", Tool(kRose, "-type Palette -colors 200 -compress RLE", "bmp3:'%s'"),
                    CM_BGRA, 8, false, true),
            imBgraV5,
            Derived("im_bgra32_v4.bmp", imBgraV5, V4Bmp, OR_BOTTOMLEFT),
            Written("im_565_v5.bmp", Tool(kRose, "-define bmp:subtype=RGB565", "bmp:'%s'"), CM_BGRA, 8),
            Written("im_555_v5.bmp", Tool(kRose, "-define bmp:subtype=RGB555", "bmp:'%s'"), CM_BGRA, 8),
            ff565,
            Derived("ff_565_top.bmp", ff565, TopDownBmp, OR_TOPLEFT),
            Written("ff_555.bmp", Tool(kCard, "-pix_fmt rgb555le", "'%s'"), CM_BGRA, 8),
        };
    }();
    return files;
}

const std::vector<FixtureFile>& SgiFixtures()
{
    static const std::vector<FixtureFile> files = [] {
        const FixtureFile imRgb =
            Written("im_rgb8.sgi", Tool(kRose, "-compress none", "sgi:'%s'"), CM_RGB, 8);
        const FixtureFile imRgbRle =
            Written("im_rgb8_rle.sgi", Tool(kRose, "-compress RLE", "sgi:'%s'"), CM_RGB, 8, false, true);
        const FixtureFile imRgbaRle = Written(
            "im_rgba8_rle.sgi", Tool(kRoseAlpha, "-compress RLE", "sgi:'%s'"), CM_RGBA, 8, true, true);
        const FixtureFile imRgb16 =
            Written("im_rgb16.sgi", Tool(kRose, "-depth 16 -compress none", "sgi:'%s'"), CM_RGB, 16);
        const FixtureFile ffRgb16Rle = Written(
            "ff_rgb16_rle.sgi", Tool(kCard, "-pix_fmt rgb48be", "'%s'"), CM_RGB, 16, false, true);
        return std::vector<FixtureFile>{
            imRgb,
            imRgbRle,
            imRgbaRle,
            imRgb16,
            ffRgb16Rle,
            Written("im_rgba8.sgi", Tool(kRoseAlpha, "-compress none", "sgi:'%s'"), CM_RGBA, 8, true),
            Written("im_grey8_rle.sgi", Tool(kRose, "-colorspace Gray -compress RLE", "sgi:'%s'"),
                    CM_GRAY, 8, false, true),
            Written("ff_grey8.sgi", Tool(kCard, "-pix_fmt gray -rle 0", "'%s'"), CM_GRAY, 8),
            Written("ff_grey16_rle.sgi", Tool(kCard, "-pix_fmt gray16be", "'%s'"), CM_GRAY, 16, false,
                    true),
            Written("ff_rgba16.sgi", Tool(kCardAlpha, "-pix_fmt rgba64be -rle 0", "'%s'"), CM_RGBA, 16,
                    true),
            Written("ff_rgb8_rle.sgi", Tool(kCard, "-pix_fmt rgb24", "'%s'"), CM_RGB, 8, false, true),
            Derived("le_rgb8.sgi", imRgb, LittleEndianSgi, OR_BOTTOMLEFT),
            Derived("le_rgb8_rle.sgi", imRgbRle, LittleEndianSgi, OR_BOTTOMLEFT),
            Derived("le_rgba8_rle.sgi", imRgbaRle, LittleEndianSgi, OR_BOTTOMLEFT),
            Derived("le_rgb16.sgi", imRgb16, LittleEndianSgi, OR_BOTTOMLEFT),
            Derived("le_rgb16_rle.sgi", ffRgb16Rle, LittleEndianSgi, OR_BOTTOMLEFT),
        };
    }();
    return files;
}

std::string MakeFixture(const std::vector<FixtureFile>& table, const std::string& name)
{
    const FixtureFile* file = Find(table, name);
    if (!file)
        return {};
    const std::string path = TempPath(file->name);
    // An existing file is reused as is, so each fixture is written at most once per temp
    // directory, whatever the test order.
    if (std::filesystem::exists(path))
        return path;
    if (file->command.empty()) {
        // A derived entry first makes its source, recursively, and yields an empty path when any
        // link of the chain could not be made.
        const std::string source = MakeFixture(table, file->source);
        if (source.empty())
            return {};
        WriteBytes(path, file->derive(ReadBytes(source)));
        return path;
    }
    std::string command = file->command;
    // Only the first %s is replaced with the path.
    command.replace(command.find("%s"), 2, path);
    // A failed command gives an empty path, which callers check before reading.
    return Run(command) ? path : std::string();
}

std::string ReferenceOf(const std::vector<FixtureFile>& table, const std::string& name)
{
    const FixtureFile* file = Find(table, name);
    if (!file)
        return {};
    // A derived file is compared with its tool-written ancestor, the file that reference decoders
    // can open; for example, le_rgb16_rle.sgi leads back to ff_rgb16_rle.sgi.
    if (!file->command.empty())
        return MakeFixture(table, name);
    return ReferenceOf(table, file->source);
}

Bytes TopDownBmp(const Bytes& file)
{
    Bytes out = file;
    const uint32_t offset = LoadLE32(&file[10]);
    const uint32_t width = LoadLE32(&file[18]);
    const uint32_t height = LoadLE32(&file[22]);
    const unsigned bits = LoadLE16(&file[28]);
    // Rows are padded to a multiple of four bytes. A 24-bit row of 67 pixels takes 67 * 24 / 8 =
    // 201 bytes, padded to 204; a 4-bit row takes 34, padded to 36.
    const size_t row = ((size_t{bits} * width + 7) / 8 + 3) & ~size_t{3};
    for (uint32_t r = 0; r < height; ++r)
        std::copy_n(file.begin() + offset + r * row, row, out.begin() + offset + (height - 1 - r) * row);
    // A negative height, stored as its 32-bit two's complement, marks a top-down BMP; this step
    // expects a positive height in the source.
    StoreLE32(&out[22], 0u - height);
    return out;
}

Bytes V4Bmp(const Bytes& file)
{
    // These are the 14-byte file header and the first 108 bytes of the info header, which together
    // are the whole of a V4 header.
    constexpr size_t kV5Fields = 14 + 108;
    constexpr uint32_t kV5Only = 124 - 108;
    Bytes out(file.begin(), file.begin() + kV5Fields);
    // The 16 bytes that V5 adds after those are dropped, so the palette or the pixels follow
    // directly.
    out.insert(out.end(), file.begin() + kV5Fields + kV5Only, file.end());
    // The file size, the pixel offset (16 less) and the header size are then made to agree with
    // the shorter header.
    StoreLE32(&out[2], static_cast<uint32_t>(out.size()));
    StoreLE32(&out[10], LoadLE32(&file[10]) - kV5Only);
    StoreLE32(&out[14], 108);
    return out;
}

Bytes SwappedBmp(const Bytes& file)
{
    Bytes out = file;
    out[0] = 'M';
    out[1] = 'B';
    // Every 32-bit header field from the file size to the important-colour count is byte-reversed,
    // except the reserved bytes at 6. The 16-bit plane and bit counts at 26 and 28 are reversed
    // too, while the palette and pixels stay as they are.
    for (size_t offset : {2, 10, 14, 18, 22, 30, 34, 38, 42, 46, 50})
        Reverse(out, offset, 4);
    for (size_t offset : {26, 28})
        Reverse(out, offset, 2);
    return out;
}

Bytes LittleEndianSgi(const Bytes& file)
{
    Bytes out = file;
    // Both flags and the dimensions below are read from the big-endian source, because the copies
    // of those fields in out are reversed along the way.
    const bool runLength = file[2] != 0;
    const bool words = file[3] == 2;
    for (size_t offset : {0, 4, 6, 8, 10})
        Reverse(out, offset, 2);
    for (size_t offset : {12, 16, 104})
        Reverse(out, offset, 4);
    // Storage and bytes per channel are one byte each; swapping them treats the pair as a single
    // 16-bit field.
    std::swap(out[2], out[3]);
    size_t data = 512;
    if (runLength) {
        const size_t entries = size_t{LoadBE16(&file[8])} * LoadBE16(&file[10]);
        // The start and length tables, 4 bytes per entry each, are reversed together. A 45-row RGB
        // image has 135 entries, so its data starts at 512 + 8 * 135 = 1592.
        for (size_t i = 0; i < 2 * entries; ++i)
            Reverse(out, 512 + 4 * i, 4);
        data += 8 * entries;
    }
    // Samples, or run-length packets of control words and samples.
    if (words)
        for (size_t offset = data; offset + 1 < out.size(); offset += 2)
            Reverse(out, offset, 2);
    return out;
}

std::string CaseName(const std::string& text)
{
    std::string name = text;
    // Any character other than a letter or digit becomes an underscore, so im_bgr24.bmp names a
    // case im_bgr24_bmp, since googletest parameter names allow only those characters.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

}  // namespace pixio::test

namespace pixio::test {

Bytes MakeBmp(const BmpLayout& layout, const Bytes& rows)
{
    // The header is a 14-byte file header plus a 40-byte info header; fields not set here, such as
    // the image size and resolutions, stay zero.
    Bytes file(54, 0);
    // The palette follows the headers at once, so the pixel offset is 54 plus the palette's byte
    // count.
    const uint32_t offset = 54 + static_cast<uint32_t>(layout.palette.size());
    file[0] = 'B';
    file[1] = 'M';
    StoreLE32(&file[2], offset + static_cast<uint32_t>(rows.size()));
    StoreLE32(&file[10], offset);
    StoreLE32(&file[14], 40);
    StoreLE32(&file[18], static_cast<uint32_t>(layout.width));
    StoreLE32(&file[22], static_cast<uint32_t>(layout.height));
    StoreLE16(&file[26], 1);
    StoreLE16(&file[28], layout.bits);
    StoreLE32(&file[30], layout.compression);
    StoreLE32(&file[46], layout.colorsUsed);
    file.insert(file.end(), layout.palette.begin(), layout.palette.end());
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

Bytes MakeSgi(const SgiLayout& layout, const Bytes& data)
{
    Bytes file(512, 0);
    // 474 is the SGI magic; the rest of the 512-byte header stays zero except for the fields set
    // here.
    StoreBE16(&file[0], 474);
    file[2] = layout.storage;
    file[3] = layout.bytesPerChannel;
    StoreBE16(&file[4], layout.dimension);
    StoreBE16(&file[6], layout.width);
    StoreBE16(&file[8], layout.height);
    StoreBE16(&file[10], layout.channels);
    // The largest sample value follows the channel width: 255 for one byte, 65535 otherwise.
    StoreBE32(&file[16], layout.bytesPerChannel == 1 ? 255 : 65535);
    StoreBE32(&file[104], layout.colorMap);
    // Data is appended unchanged, so for run-length files it must be the tables and packets from
    // EncodeSgiRle.
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

Bytes EncodeSgiRle(const SgiLayout& layout, const Bytes& planes)
{
    // There is one scanline per row of each channel. Since the planes hold one channel after
    // another, scanline r is row r % height of channel r / height.
    const size_t rows = size_t{layout.height} * layout.channels;
    // The start offsets of all scanlines come first, then their lengths, 4 bytes each.
    Bytes tables(8 * rows), packets;
    // Offsets count from the start of the file, taking into account the 512-byte header that
    // MakeSgi adds.
    const size_t dataStart = 512 + tables.size();
    for (size_t r = 0; r < rows; ++r) {
        const size_t start = dataStart + packets.size();
        // Each scanline is cut into literal packets of at most 127 samples, whose control byte
        // 0x80 | count says that count bytes follow; a 300-wide row takes packets of 127, 127 and
        // 46.
        for (size_t x = 0; x < layout.width; x += 127) {
            const size_t count = std::min<size_t>(127, layout.width - x);
            packets.push_back(static_cast<uint8_t>(0x80 | count));
            const auto from = planes.begin() + r * layout.width + x;
            packets.insert(packets.end(), from, from + count);
        }
        // A zero control byte ends each scanline, so the 300-wide row is 3 + 300 + 1 = 304 bytes
        // long.
        packets.push_back(0);
        StoreBE32(&tables[4 * r], static_cast<uint32_t>(start));
        StoreBE32(&tables[4 * (rows + r)], static_cast<uint32_t>(dataStart + packets.size() - start));
    }
    tables.insert(tables.end(), packets.begin(), packets.end());
    return tables;
}

}  // namespace pixio::test
