/*
 * Parses a JPEG 2000 codestream held in memory into CodestreamParams, and checks the result
 * against a fixed decoding subset. Read runs a Parser that requires SOC and then SIZ, loops over
 * main-header markers until the first SOT, and reads one tile-part header up to SOD. It then
 * records where the tile data lies and demands EOC. Coding and quantisation segments overwrite a
 * component's entry only when their Source rank is at least the one already stored. A component or
 * tile-part segment therefore keeps priority over a default, whichever comes first. CheckSubset is
 * a separate call on the finished parameters.
 */
#include "CodestreamReader.h"

#include "ByteSource.h"
#include "JP2Exception.h"

namespace pixio::jp2 {
namespace {

enum Marker : uint16_t {
    kSOC = 0xFF4F,
    kSIZ = 0xFF51,
    kCOD = 0xFF52,
    kCOC = 0xFF53,
    kTLM = 0xFF55,
    kPLM = 0xFF57,
    kPLT = 0xFF58,
    kQCD = 0xFF5C,
    kQCC = 0xFF5D,
    kRGN = 0xFF5E,
    kPOC = 0xFF5F,
    kPPM = 0xFF60,
    kPPT = 0xFF61,
    kCRG = 0xFF63,
    kCOM = 0xFF64,
    kSOT = 0xFF90,
    kSOD = 0xFF93,
    kEOC = 0xFFD9,
};

// Codes of the marker faults.
enum MarkerFault {
    kMainHeaderMarker = 3,
    kTileHeaderMarker = 4,
    kNoSOC = 7,
    kNoSIZ = 8,
    kBadProgression = 20,
    kNoLayers = 21,
    kBadTransform = 22,
    kTooManyLevels = 23,
    kBadBlockSize = 24,
    kNoCOD = 25,
    kNoTile = 26,
    kNoEOC = 27,
    kBadSegmentLength = 30,
    kNoQCD = 35,
};

// Codes of the subset checks.
enum Unsupported {
    kLayers = 0,
    kComponents = 1,
    kComponentGeometry = 2,
    kProgression = 3,
    kTileParts = 4,  // also several tiles
    kPrecincts = 5,
    kSOP = 7,
    kEPH = 8,
    kOrderOrRegion = 9,
    kPackedHeaders = 10,
    kBlockSize = 11,
    kBlockStyle = 12,
    kFurtherOption = 13,
};

// Codes of inconsistent values.
enum Inconsistent {
    kBadImageGeometry = 2,
    kBadQuantisation = 3,
    kBadTilePart = 4,
    kBadComponentIndex = 5,
};

// Which segments override which: COC over COD, tile-part over main header.
enum Source { kMainDefault = 0, kMainComponent = 1, kTileDefault = 2, kTileComponent = 3 };

// The 7-bit depth field allows up to 128 bits; anything above this is refused in ReadSIZ.
constexpr unsigned kLargestPrecision = 38;
constexpr unsigned kMostComponents = 16384;
constexpr unsigned kMostLevels = 32;
constexpr unsigned kLargestBlockExponent = 8;
constexpr unsigned kDecodedPrecision = 16;
constexpr unsigned kSupportedBlockExponent = 4;  // 64 x 64 code-blocks
constexpr unsigned kOptionalBlockStyles = 0x2F;  // all but predictable termination
constexpr unsigned kStandardBlockStyles = 0x3F;

class Parser {
public:
    // stream_ only moves forward, so Run works once per Parser.
    Parser(const uint8_t* data, size_t length) : stream_(data, length) {}

    CodestreamParams Run();

private:
    // The segment after a marker: its length field counts itself.
    ByteSource Segment();
    void ReadSIZ(ByteSource segment);
    void ReadCOD(ByteSource segment, Source source);
    void ReadCOC(ByteSource segment, Source source);
    void ReadQCD(ByteSource segment, Source source);
    void ReadQCC(ByteSource segment, Source source);
    void ReadMainHeader();
    void ReadTilePart();
    void ReadTileHeader();
    unsigned ComponentIndex(ByteSource& segment) const;
    void ReadComponentCoding(ByteSource& segment, ComponentCoding& coding, bool precincts);
    ComponentQuantisation ReadQuantisation(ByteSource& segment);

    ByteSource stream_;
    CodestreamParams params_;
    bool haveCOD_ = false;
    bool haveQCD_ = false;
};

ByteSource Parser::Segment()
{
    // A length of 2 gives an empty source, and a length beyond the data throws from Take. Because
    // a separate source is returned, any bytes a reader leaves unread are skipped along with it.
    const uint16_t length = stream_.U16();
    if (length < 2)
        throw MarkerException(kBadSegmentLength);
    return stream_.Take(length - 2u);
}

void Parser::ReadSIZ(ByteSource s)
{
    ImageGeometry& g = params_.image;
    s.U16();  // capabilities
    g.width = s.U32();
    g.height = s.U32();
    g.x0 = s.U32();
    g.y0 = s.U32();
    g.tileWidth = s.U32();
    g.tileHeight = s.U32();
    g.tileX0 = s.U32();
    g.tileY0 = s.U32();
    const unsigned count = s.U16();
    // These checks require a non-empty canvas, a tile origin at or above-left of the image origin,
    // and a first tile that reaches into the image. The sums are taken in 64 bits, and the rest of
    // the segment must hold exactly 3 bytes per component.
    if (g.width <= g.x0 || g.height <= g.y0 || g.tileWidth == 0 || g.tileHeight == 0 ||
        g.tileX0 > g.x0 || g.tileY0 > g.y0 || uint64_t{g.tileX0} + g.tileWidth <= g.x0 ||
        uint64_t{g.tileY0} + g.tileHeight <= g.y0 || count == 0 || count > kMostComponents ||
        s.Remaining() != 3u * count)
        throw DecoderInconsistency(kBadImageGeometry);
    g.components.resize(count);
    for (ComponentGeometry& c : g.components) {
        const uint8_t depth = s.U8();
        // Low 7 bits plus one: 0x07 gives 8 bits unsigned, and 0x87 gives 8 bits signed.
        c.precision = (depth & 0x7Fu) + 1;
        c.isSigned = (depth & 0x80) != 0;
        c.dx = s.U8();
        c.dy = s.U8();
        if (c.precision > kLargestPrecision || c.dx == 0 || c.dy == 0)
            throw DecoderInconsistency(kBadImageGeometry);
    }
    // Every entry starts at source -1, so the first segment of any rank overrides it.
    params_.coding.assign(count, ComponentCoding{});
    params_.quantisation.assign(count, ComponentQuantisation{});
}

void Parser::ReadComponentCoding(ByteSource& s, ComponentCoding& coding, bool precincts)
{
    // All five fields are read before any of them is checked.
    coding.levels = s.U8();
    coding.blockWidthExponent = s.U8();
    coding.blockHeightExponent = s.U8();
    coding.blockStyle = s.U8();
    const uint8_t transform = s.U8();
    if (coding.levels > kMostLevels)
        throw MarkerException(kTooManyLevels);
    if (coding.blockWidthExponent > kLargestBlockExponent ||
        coding.blockHeightExponent > kLargestBlockExponent)
        throw MarkerException(kBadBlockSize);
    if (transform > 1)
        throw MarkerException(kBadTransform);
    coding.reversible = transform == 1;
    coding.precincts = precincts;
    // Precinct sizes, when signalled, are refused by the subset check.
}

void Parser::ReadCOD(ByteSource s, Source source)
{
    params_.codingStyle = s.U8();
    params_.progression = s.U8();
    params_.layers = s.U16();
    const uint8_t transform = s.U8();
    // Only progression orders 0 to 4 are accepted here; CheckSubset later narrows that to 0.
    if (params_.progression >= 5)
        throw MarkerException(kBadProgression);
    if (params_.layers == 0)
        throw MarkerException(kNoLayers);
    if (transform > 1)
        throw MarkerException(kBadTransform);
    params_.colourTransform = transform == 1;
    ComponentCoding coding;
    // Scod bit 0 marks that precinct sizes follow. They are not read, and the rest of the segment
    // is dropped with its source.
    ReadComponentCoding(s, coding, (params_.codingStyle & 1) != 0);
    coding.source = source;
    // A default replaces only entries of the same or lower rank. For example, a main-header COD
    // arriving after a COC leaves that component's COC values in place.
    for (ComponentCoding& c : params_.coding)
        if (c.source <= source)
            c = coding;
    haveCOD_ = true;
}

unsigned Parser::ComponentIndex(ByteSource& s) const
{
    const size_t count = params_.image.components.size();
    // The index is one byte with at most 256 components and two bytes otherwise.
    const unsigned index = count < 257 ? s.U8() : s.U16();
    if (index >= count)
        throw DecoderInconsistency(kBadComponentIndex);
    return index;
}

void Parser::ReadCOC(ByteSource s, Source source)
{
    const unsigned index = ComponentIndex(s);
    const bool precincts = (s.U8() & 1) != 0;
    ComponentCoding coding;
    ReadComponentCoding(s, coding, precincts);
    coding.source = source;
    if (params_.coding[index].source <= source)
        params_.coding[index] = coding;
}

ComponentQuantisation Parser::ReadQuantisation(ByteSource& s)
{
    ComponentQuantisation q;
    const uint8_t style = s.U8();
    // The low 5 bits are the style and the top 3 bits are the guard bits.
    q.style = style & 0x1F;
    q.guardBits = style >> 5;
    if (q.style == 0) {
        // Each byte carries an exponent in its top 5 bits, which is moved to bits 11 to 15. For
        // example, 0x48 becomes 9 << 11 = 0x4800.
        while (!s.AtEnd())
            q.steps.push_back(static_cast<uint16_t>((s.U8() >> 3) << 11));
    } else if (q.style == 1 || q.style == 2) {
        // A trailing odd byte is left unread.
        while (s.Remaining() >= 2)
            q.steps.push_back(s.U16());
    }
    // Derived quantisation carries only the base step, so exactly one entry is required.
    if (q.style > 2 || q.steps.empty() || (q.style == 1 && q.steps.size() != 1))
        throw DecoderInconsistency(kBadQuantisation);
    return q;
}

void Parser::ReadQCD(ByteSource s, Source source)
{
    ComponentQuantisation q = ReadQuantisation(s);
    q.source = source;
    for (ComponentQuantisation& c : params_.quantisation)
        if (c.source <= source)
            c = q;
    // A tile-part QCD also sets this flag, but the flag is tested only at the first SOT, before
    // any tile header is read.
    haveQCD_ = true;
}

void Parser::ReadQCC(ByteSource s, Source source)
{
    const unsigned index = ComponentIndex(s);
    ComponentQuantisation q = ReadQuantisation(s);
    q.source = source;
    if (params_.quantisation[index].source <= source)
        params_.quantisation[index] = q;
}

// Returns with the first SOT marker consumed and the cursor on its segment length. Any marker not
// listed, including a second SIZ or an early EOC, is a fault.
void Parser::ReadMainHeader()
{
    for (;;) {
        const uint16_t marker = stream_.U16();
        switch (marker) {
        case kCOD:
            ReadCOD(Segment(), kMainDefault);
            break;
        case kCOC:
            ReadCOC(Segment(), kMainComponent);
            break;
        case kQCD:
            ReadQCD(Segment(), kMainDefault);
            break;
        case kQCC:
            ReadQCC(Segment(), kMainComponent);
            break;
        case kCOM:
        // These segments hold nothing the parser keeps, so they are skipped whole.
        case kTLM:
        case kPLM:
        case kCRG:
            Segment();
            break;
        case kPOC:
        case kRGN:
            // They change what the packets hold; skipping them would decode
            // a wrong picture.
            throw JP2UnsuppDecodeException(kOrderOrRegion);
        case kPPM:
            throw JP2UnsuppDecodeException(kPackedHeaders);
        case kSOT:
            // COD and QCD must both appear in the main header.
            if (!haveCOD_)
                throw MarkerException(kNoCOD);
            if (!haveQCD_)
                throw MarkerException(kNoQCD);
            return;
        default:
            throw MarkerException(kMainHeaderMarker);
        }
    }
}

void Parser::ReadTileHeader()
{
    for (;;) {
        const uint16_t marker = stream_.U16();
        switch (marker) {
        case kCOD:
            // The tile ranks outrank both main-header ranks, so these segments override everything
            // from the main header.
            ReadCOD(Segment(), kTileDefault);
            break;
        case kCOC:
            ReadCOC(Segment(), kTileComponent);
            break;
        case kQCD:
            ReadQCD(Segment(), kTileDefault);
            break;
        case kQCC:
            ReadQCC(Segment(), kTileComponent);
            break;
        case kCOM:
        case kPLT:
            Segment();
            break;
        case kPOC:
        case kRGN:
            throw JP2UnsuppDecodeException(kOrderOrRegion);
        case kPPT:
            throw JP2UnsuppDecodeException(kPackedHeaders);
        // Returns with SOD consumed, so the cursor is on the first byte of tile data.
        case kSOD:
            return;
        default:
            throw MarkerException(kTileHeaderMarker);
        }
    }
}

void Parser::ReadTilePart()
{
    // The SOT marker itself was read by the main header loop.
    const size_t start = stream_.Position() - 2;
    // The tile-part length counts from the first byte of the SOT marker, which is why start points
    // 2 bytes back.
    ByteSource sot = Segment();
    const unsigned tile = sot.U16();
    const uint32_t length = sot.U32();
    const unsigned part = sot.U8();
    sot.U8();  // number of tile-parts
    // Only the first tile-part of tile 0 is accepted.
    if (tile != 0 || part != 0)
        throw DecoderInconsistency(kBadTilePart);
    size_t end = stream_.Length();
    // A non-zero length must fit before the codestream's end. For example, start 200 with length
    // 100 ends the tile-part at byte 300.
    if (length != 0) {
        if (length > end - start)
            throw ByteInputException(kBadTilePart);
        end = start + length;
    }
    ReadTileHeader();
    // The tile header may not run past the tile-part's end.
    if (stream_.Position() > end)
        throw DecoderInconsistency(kBadTilePart);
    size_t dataEnd = end;
    // With a length of 0 the data runs to the end of the codestream, before
    // its EOC.
    const uint8_t* base = stream_.Start();
    if (length == 0 && dataEnd - stream_.Position() >= 2 && base[dataEnd - 2] == 0xFF &&
        base[dataEnd - 1] == 0xD9)
        dataEnd -= 2;
    // tileData points into the caller's block, so that block must outlive any use of the
    // parameters.
    params_.tileData = stream_.Current();
    params_.tileLength = dataEnd - stream_.Position();
    stream_.Skip(dataEnd - stream_.Position());
    // Data that runs right up to the codestream's end leaves no room for EOC.
    if (stream_.AtEnd())
        throw MarkerException(kNoEOC);
    const uint16_t next = stream_.U16();
    // A further tile-part or tile after this one is outside the subset.
    if (next == kSOT)
        throw JP2UnsuppDecodeException(kTileParts);
    if (next != kEOC)
        throw MarkerException(kNoEOC);
}

// The required order is SOC, SIZ, the main header, exactly one tile-part, then EOC.
CodestreamParams Parser::Run()
{
    if (stream_.U16() != kSOC)
        throw MarkerException(kNoSOC);
    if (stream_.U16() != kSIZ)
        throw MarkerException(kNoSIZ);
    ReadSIZ(Segment());
    ReadMainHeader();
    ReadTilePart();
    return params_;
}

// Counts the tiles from the tile origin to end, rounded up. For example, end 1000, origin 0 and
// size 512 give (1000 + 511) / 512 = 2.
uint64_t TileCount(uint64_t end, uint64_t tileOrigin, uint64_t tileSize)
{
    return (end - tileOrigin + tileSize - 1) / tileSize;
}

}  // namespace

CodestreamParams CodestreamReader::Read(const uint8_t* data, size_t length)
{
    Parser parser(data, length);
    return parser.Run();
}

void CodestreamReader::CheckSubset(const CodestreamParams& p)
{
    const ImageGeometry& g = p.image;
    // Only one or three components pass, each unsubsampled and at most 16 bits deep.
    if (g.components.size() != 1 && g.components.size() != 3)
        throw JP2UnsuppDecodeException(kComponents);
    for (const ComponentGeometry& c : g.components)
        if (c.dx != 1 || c.dy != 1 || c.precision > kDecodedPrecision)
            throw JP2UnsuppDecodeException(kComponentGeometry);
    // The grid must hold a single tile. For parameters from Read, ReadSIZ has ensured tile origin
    // <= image origin < edge, so the subtraction inside TileCount does not wrap.
    if (TileCount(g.width, g.tileX0, g.tileWidth) * TileCount(g.height, g.tileY0, g.tileHeight) != 1)
        throw JP2UnsuppDecodeException(kTileParts);
    if (p.progression != 0)
        throw JP2UnsuppDecodeException(kProgression);
    // Scod bits 0, 1 and 2 mark precincts, SOP markers and EPH markers.
    if (p.codingStyle & 1)
        throw JP2UnsuppDecodeException(kPrecincts);
    if (p.codingStyle & 2)
        throw JP2UnsuppDecodeException(kSOP);
    if (p.codingStyle & 4)
        throw JP2UnsuppDecodeException(kEPH);
    if (p.layers != 1)
        throw JP2UnsuppDecodeException(kLayers);
    // These checks run on the values left after all COD and COC overrides, so a COC can make one
    // component fail where the COD alone would pass.
    for (const ComponentCoding& c : p.coding) {
        if (c.precincts)
            throw JP2UnsuppDecodeException(kPrecincts);
        // Style 0x10 is accepted. Style 0x41 fails here with kBlockStyle, while 0x40 passes this
        // mask but fails the next check with kFurtherOption.
        if (c.blockStyle & kOptionalBlockStyles)
            throw JP2UnsuppDecodeException(kBlockStyle);
        if (c.blockWidthExponent != kSupportedBlockExponent ||
            c.blockHeightExponent != kSupportedBlockExponent)
            throw JP2UnsuppDecodeException(kBlockSize);
        if (c.blockStyle & ~kStandardBlockStyles)
            throw JP2UnsuppDecodeException(kFurtherOption);
    }
}

}  // namespace pixio::jp2
