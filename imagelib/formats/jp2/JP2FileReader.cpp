/*
 * Walks the boxes of a JP2 file with a ByteSource: the signature box, then the file-type box, then
 * top-level boxes, each of which must be a header box or a codestream box. NextBox reads each
 * box's length and type and takes its contents out of the container as a separate source, which
 * the nested readers then consume. The header box must begin with the image header. The colour,
 * palette and component-map boxes that follow fill the JP2Header, and a palette and a map must
 * come together. The codestream is only located here, as a pointer and length into the caller's
 * data.
 */
#include "JP2FileReader.h"

#include <algorithm>

#include "ByteSource.h"
#include "JP2Exception.h"

namespace pixio::jp2 {
namespace {

constexpr uint32_t BoxType(const char (&text)[5])
{
    // The first character goes into the top byte, matching the big-endian order in which box types
    // are stored.
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

constexpr uint32_t kSignatureBox = BoxType("jP  ");
constexpr uint32_t kSignature = 0x0D0A870A;
constexpr uint32_t kFileTypeBox = BoxType("ftyp");
constexpr uint32_t kBrand = BoxType("jp2 ");
constexpr uint32_t kHeaderBox = BoxType("jp2h");
constexpr uint32_t kCodestreamBox = BoxType("jp2c");
constexpr uint32_t kImageHeaderBox = BoxType("ihdr");
constexpr uint32_t kColourBox = BoxType("colr");
constexpr uint32_t kPaletteBox = BoxType("pclr");
constexpr uint32_t kComponentMapBox = BoxType("cmap");

constexpr uint8_t kWaveletCompression = 7;
constexpr unsigned kLargestPalette = 256;
constexpr unsigned kPaletteColumns = 3;

// Codes of the box faults.
enum BoxFault {
    kBadLength = 1,
    kNoHeaderBox = 2,
    kNoCodestream = 3,
    kUnexpectedBox = 4,
    kNoSignature = 5,
    kBadSignature = 6,
    kNoFileType = 7,
    kBadBrand = 8,
    kBadMinorVersion = 9,
    kNoImageHeader = 11,
    kEmptyExtent = 12,
    kNoComponents = 13,
    kBadCompression = 14,
    kBadColourFlag = 15,
    kBadRightsFlag = 16,
    kBadPalette = 17,
    kBadComponentMap = 18,
};

struct Box {
    uint32_t type;
    ByteSource contents;
};

// The next box of a container: its length (0 = to the end of the
// container, 1 = an 8-byte length follows), type and contents.
Box NextBox(ByteSource& container)
{
    const uint32_t length = container.U32();
    const uint32_t type = container.U32();
    uint64_t contents = 0;
    if (length == 0) {
        // A zero length claims everything left in the container.
        contents = container.Remaining();
    } else if (length == 1) {
        const uint64_t longLength = container.U64();
        // The 8-byte length counts the 4-byte length, the type and itself, 16 bytes in all; e.g.
        // 1000 leaves 984 bytes of contents.
        if (longLength < 16)
            throw JP2BoxException(kBadLength);
        contents = longLength - 16;
    } else {
        // A 4-byte length counts itself and the type, so the values 2 to 7 cannot hold them.
        if (length < 8)
            throw JP2BoxException(kBadLength);
        contents = length - 8;
    }
    // A box longer than its container fails rather than being cut short.
    if (contents > container.Remaining())
        throw ByteInputException(kBadLength);
    return {type, container.Take(static_cast<size_t>(contents))};
}

// The signature box is checked field by field, so that a file of anything
// else (a raw codestream above all) fails here, at its type.
void ReadSignature(ByteSource& file)
{
    const uint32_t length = file.U32();
    if (file.U32() != kSignatureBox)
        throw JP2BoxException(kNoSignature);
    // The type is checked before the length, so a file of another kind fails with kNoSignature.
    if (length != 12 || file.U32() != kSignature)
        throw JP2BoxException(kBadSignature);
}

void ReadFileType(ByteSource& file)
{
    Box box = NextBox(file);
    if (box.type != kFileTypeBox)
        throw JP2BoxException(kNoFileType);
    if (box.contents.U32() != kBrand)
        throw JP2BoxException(kBadBrand);
    if (box.contents.U32() != 0)
        throw JP2BoxException(kBadMinorVersion);
    // The compatibility list is not consulted.
}

void ReadImageHeader(ByteSource& contents, JP2Header& header)
{
    // Height is stored before width in the image header box.
    header.height = contents.U32();
    header.width = contents.U32();
    if (header.width == 0 || header.height == 0)
        throw JP2BoxException(kEmptyExtent);
    header.components = contents.U16();
    if (header.components == 0)
        throw JP2BoxException(kNoComponents);
    // Kept as stored; the depth is not checked here.
    header.bitsPerComponent = contents.U8();
    if (contents.U8() != kWaveletCompression)
        throw JP2BoxException(kBadCompression);
    // The colour-space-unknown and rights flags must each be 0 or 1.
    if (contents.U8() >= 2)
        throw JP2BoxException(kBadColourFlag);
    if (contents.U8() >= 2)
        throw JP2BoxException(kBadRightsFlag);
}

uint8_t ToEightBits(unsigned value, unsigned bits)
{
    // Scales a value of the given depth to 0..255 with rounding, clamping anything above the
    // depth's largest value; e.g. 5 bits give top 31, and 16 maps to (16 * 255 + 15) / 31 = 132.
    const unsigned top = (1u << bits) - 1;
    return static_cast<uint8_t>((std::min(value, top) * 255 + top / 2) / top);
}

void ReadPalette(ByteSource& contents, JP2Palette& palette)
{
    palette.entries = contents.U16();
    // Between 1 and 256 entries, with exactly three columns.
    if (palette.entries == 0 || palette.entries > kLargestPalette ||
        contents.U8() != kPaletteColumns)
        throw JP2BoxException(kBadPalette);
    unsigned bits[kPaletteColumns];
    for (unsigned& b : bits) {
        // Unsigned columns of 2 to 8 bits, one byte per value.
        const uint8_t depth = contents.U8();
        // The low seven bits hold the depth less one, so 0x07 means 8 bits; a set top bit or a
        // depth outside 2 to 8 fails.
        b = (depth & 0x7F) + 1u;
        if ((depth & 0x80) || b < 2 || b > 8)
            throw JP2BoxException(kBadPalette);
    }
    // Values are stored entry by entry, so value i belongs to column i % 3 and is scaled with that
    // column's depth.
    palette.values.resize(palette.entries * kPaletteColumns);
    for (unsigned i = 0; i < palette.values.size(); ++i)
        palette.values[i] = ToEightBits(contents.U8(), bits[i % kPaletteColumns]);
}

void ReadComponentMap(ByteSource& contents, JP2Palette& palette)
{
    // Exactly three entries of four bytes each: component (16 bits), mapping type, and palette
    // column.
    if (contents.Length() != 4 * kPaletteColumns)
        throw JP2BoxException(kBadComponentMap);
    for (uint8_t& column : palette.columns) {
        const uint16_t component = contents.U16();
        const uint8_t mapping = contents.U8();
        column = contents.U8();
        // Each channel must come from component 0 through the palette (mapping type 1) and name
        // column 0, 1 or 2; a column may repeat.
        if (component != 0 || mapping != 1 || column >= kPaletteColumns)
            throw JP2BoxException(kBadComponentMap);
    }
}

void ReadHeaderBox(ByteSource& contents, JP2Header& header, bool headerOnly)
{
    Box first = NextBox(contents);
    if (first.type != kImageHeaderBox)
        throw JP2BoxException(kNoImageHeader);
    ReadImageHeader(first.contents, header);
    // For the header read only the image header matters, so later boxes are not parsed.
    if (headerOnly)
        return;
    bool hasMap = false;
    while (!contents.AtEnd()) {
        Box box = NextBox(contents);
        if (box.type == kColourBox) {
            // Only the method byte is kept, and a later colour box overwrites an earlier one.
            header.colourMethod = box.contents.U8();
        } else if (box.type == kPaletteBox) {
            ReadPalette(box.contents, header.palette);
            header.hasPalette = true;
        } else if (box.type == kComponentMapBox) {
            ReadComponentMap(box.contents, header.palette);
            hasMap = true;
        }
        // Other boxes (bits per component, channel definitions, resolution
        // and the rest) change nothing the decoder makes.
    }
    // A palette without a component map, or a map without a palette, fails.
    if (header.hasPalette != hasMap)
        throw JP2BoxException(kBadComponentMap);
}

}  // namespace

JP2Header JP2FileReader::Read(const uint8_t* data, size_t length, bool headerOnly)
{
    ByteSource file(data, length);
    ReadSignature(file);
    ReadFileType(file);
    JP2Header header;
    bool seenHeader = false;
    while (!file.AtEnd()) {
        Box box = NextBox(file);
        if (box.type == kHeaderBox) {
            ReadHeaderBox(box.contents, header, headerOnly);
            seenHeader = true;
            // The header read returns at the first header box, before any later box is looked at.
            if (headerOnly)
                return header;
        } else if (box.type == kCodestreamBox) {
            // Only the position and length are recorded, so the codestream is valid only while the
            // caller's data is. A second codestream box replaces the first.
            header.codestream = box.contents.Start();
            header.codestreamLength = box.contents.Length();
        } else {
            throw JP2BoxException(kUnexpectedBox);
        }
    }
    if (!seenHeader)
        throw JP2BoxException(kNoHeaderBox);
    if (!header.codestream)
        throw JP2BoxException(kNoCodestream);
    return header;
}

}  // namespace pixio::jp2
