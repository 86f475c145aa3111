#pragma once
// BMP, SGI, raw and YUV files for the tests, made in the test's temporary
// folder: files written by the reference tools (ImageMagick, ffmpeg), and
// variants that no tool writes, derived byte by byte from a written file
// (top-down BMP rows, the byte-swapped "MB" BMP, the 108-byte BMP header,
// little-endian SGI files).
#include <cstdint>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "ImageTypes.h"

namespace pixio::test {

struct FixtureFile {
    std::string name;     // file name in the temporary folder
    std::string command;  // shell command that writes it, %s the path; empty for a variant
    std::string source;   // a variant: the name of the file it is derived from
    Bytes (*derive)(const Bytes&) = nullptr;  // a variant: how
    TCOLORMODEL model;    // the description pixio reads
    TORIENTATION orientation;
    unsigned bitDepth;
    bool hasAlpha;        // the picture carries alpha
    bool runLength;       // SGI and BMP: the file is run-length-encoded

    friend void PrintTo(const FixtureFile& file, std::ostream* out) { *out << file.name; }
};

const std::vector<FixtureFile>& BmpFixtures();
const std::vector<FixtureFile>& SgiFixtures();

// The file of an entry of table, made when missing (a variant after its
// source); its path, or "" when a tool failed.
std::string MakeFixture(const std::vector<FixtureFile>& table, const std::string& name);
// The file whose decode by the reference tool is the expected picture: the
// file itself, or the tool-written file a variant comes from.
std::string ReferenceOf(const std::vector<FixtureFile>& table, const std::string& name);

// BMP: rows reversed and the height negated (top row first).
Bytes TopDownBmp(const Bytes& file);
// BMP: a 124-byte information header cut to the 108 bytes of the version
// before (no colour intent or profile), the pixels moved up with it.
Bytes V4Bmp(const Bytes& file);
// BMP: type "MB" and every multi-byte header field byte-swapped.
Bytes SwappedBmp(const Bytes& file);
// SGI: a standard big-endian file turned into a little-endian one (magic
// bytes DA 01, bytes 2 and 3 exchanged, fields, tables and samples swapped).
Bytes LittleEndianSgi(const Bytes& file);

// A BMP file made byte by byte: the 54 header bytes, palette entries
// (B, G, R, 0 each) and the stored rows as given.
struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    Bytes palette = {};
};
Bytes MakeBmp(const BmpLayout& layout, const Bytes& rows);

// A big-endian SGI file made byte by byte: the 512 header bytes and the
// data as given (planes of samples, or tables and packets).
struct SgiLayout {
    uint8_t storage = 0;
    uint8_t bytesPerChannel = 1;
    uint16_t dimension = 3;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t channels = 3;
    uint32_t colorMap = 0;
};
Bytes MakeSgi(const SgiLayout& layout, const Bytes& data);
// Run-length data of 8-bit planes (plane after plane, rows bottom first):
// offset and length tables, then every row as one literal packet and the
// closing zero.
Bytes EncodeSgiRle(const SgiLayout& layout, const Bytes& planes);

// Names for parameterised tests: every character outside [A-Za-z0-9] an
// underscore.
std::string CaseName(const std::string& text);

}  // namespace pixio::test
