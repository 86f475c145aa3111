// The tile's layout (resolutions, sub-bands, precincts, code-blocks) and the
// reading of its packets.
#include "TileDecoder.h"

#include <algorithm>
#include <cmath>

#include "JP2Exception.h"
#include "PacketBitReader.h"

namespace pixio::jp2 {
namespace {

using platform::imaging::BandOrientation;

// Precincts are never signalled inside the subset, so each spans 2^15
// samples of its resolution (2^14 of a sub-band of a higher resolution).
constexpr unsigned kPrecinctExponent = 15;
// The stored code-block exponents are the block's width and height in bits, less two.
constexpr unsigned kBlockExponentOffset = 2;
// Bounds the zero bit-plane count read from its tag tree, so a bad tree cannot keep raising the
// threshold.
constexpr unsigned kMostZeroPlanes = 64;
constexpr unsigned kLongestLengthField = 32;

// Codes of inconsistent values.
enum Inconsistent {
    kMissingStep = 7,
    kBadZeroPlanes = 8,
    kBadLengthField = 9,
    kBlockPastData = 10,
    kMixedTransform = 13,
};

// Rounds toward plus infinity for a positive b, also for negative a; e.g. CeilDiv(-5, 2) = -2 and
// CeilDiv(5, 2) = 3.
int64_t CeilDiv(int64_t a, int64_t b)
{
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Rounds toward minus infinity; e.g. FloorDiv(-5, 2) = -(6 / 2) = -3.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// E.g. FloorLog2(5) = 2; both 0 and 1 give 0.
unsigned FloorLog2(unsigned value)
{
    unsigned log = 0;
    while (value >>= 1)
        ++log;
    return log;
}

// Number of coding passes (codewords of the standard's table).
unsigned ReadPassCount(PacketBitReader& bits)
{
    // The codewords: 0 gives 1; 10 gives 2; 11 then two bits gives 3 to 5 unless both are 1; then
    // five bits give 6 to 36 unless all are 1; then seven bits give 37 to 164.
    if (!bits.Bit())
        return 1;
    if (!bits.Bit())
        return 2;
    const unsigned two = bits.Bits(2);
    if (two != 3)
        return 3 + two;
    const unsigned five = bits.Bits(5);
    if (five != 31)
        return 6 + five;
    return 37 + bits.Bits(7);
}

}  // namespace

// The colour transform is used only when there are exactly three components; otherwise the
// codestream's flag has no effect.
TileDecoder::TileDecoder(const CodestreamParams& params)
    : data_(params.tileData), length_(params.tileLength),
      colourTransform_(params.colourTransform && params.image.components.size() == 3)
{
    LayOut(params);
}

void TileDecoder::LayOut(const CodestreamParams& params)
{
    const ImageGeometry& g = params.image;
    width_ = g.width - g.x0;
    height_ = g.height - g.y0;
    components_.resize(g.components.size());
    for (size_t c = 0; c < components_.size(); ++c) {
        Component& component = components_[c];
        // One tile without subsampling: every component covers the image.
        component.area = {g.x0, g.y0, g.width, g.height};
        // These pointers, like data_, point into params, so the parameters must outlive the
        // decoder.
        component.coding = &params.coding[c];
        component.quantisation = &params.quantisation[c];
        component.precision = g.components[c].precision;
        // levels decompositions give levels + 1 resolutions, with 0 the lowest.
        for (unsigned r = 0; r <= component.coding->levels; ++r)
            component.resolutions.push_back(LayOutResolution(component, r));
        // With the colour transform on, every component must match component 0 in its reversible
        // setting.
        if (colourTransform_ && component.coding->reversible != components_[0].coding->reversible)
            throw DecoderInconsistency(kMixedTransform);
    }
}

TileDecoder::Resolution TileDecoder::LayOutResolution(const Component& component, unsigned r) const
{
    const unsigned levels = component.coding->levels;
    // Resolution r is the area divided by 2^(levels - r), rounded up; e.g. with 2 levels, an area
    // 0..101 gives 0..26 at r = 0, 0..51 at r = 1 and 0..101 at r = 2.
    const int64_t scale = int64_t{1} << (levels - r);
    const Rect& a = component.area;
    Resolution resolution;
    resolution.area = {CeilDiv(a.x0, scale), CeilDiv(a.y0, scale), CeilDiv(a.x1, scale),
                       CeilDiv(a.y1, scale)};
    if (r == 0) {
        resolution.bands.push_back(LayOutBand(component, resolution, {}, r, 0));
    } else {
        // The next lower resolution's extent gives the offsets of the high-pass bands within this
        // resolution's plane.
        const int64_t previousScale = scale * 2;
        const Rect previous = {CeilDiv(a.x0, previousScale), CeilDiv(a.y0, previousScale),
                               CeilDiv(a.x1, previousScale), CeilDiv(a.y1, previousScale)};
        // The bands are pushed in orientation order 1 to 3, the order in which ReadPacket reads
        // their code-blocks.
        for (unsigned orientation = 1; orientation <= 3; ++orientation)
            resolution.bands.push_back(LayOutBand(component, resolution, previous, r, orientation));
    }
    LayOutPrecincts(resolution, r);
    return resolution;
}

TileDecoder::Band TileDecoder::LayOutBand(const Component& component, const Resolution& resolution,
                                          const Rect& previous, unsigned r,
                                          unsigned orientation) const
{
    const unsigned levels = component.coding->levels;
    Band band{};
    band.orientation = static_cast<BandOrientation>(orientation);
    if (r == 0) {
        band.area = resolution.area;
        band.planeX = band.planeY = 0;
    } else {
        // The decomposition level of the bands added at r: 1 at the top resolution, levels at r =
        // 1.
        const unsigned level = levels - r + 1;
        const int64_t scale = int64_t{1} << level;
        // High-pass bands are shifted by half the scale before dividing; e.g. at level 1 an area
        // 0..101 gives HL columns CeilDiv(-1, 2) = 0 to CeilDiv(100, 2) = 50, which are 50 columns
        // beside the low band's 51.
        const int64_t xo = (orientation & 1) ? scale / 2 : 0;  // HL and HH
        const int64_t yo = (orientation & 2) ? scale / 2 : 0;  // LH and HH
        const Rect& a = component.area;
        band.area = {CeilDiv(a.x0 - xo, scale), CeilDiv(a.y0 - yo, scale), CeilDiv(a.x1 - xo, scale),
                     CeilDiv(a.y1 - yo, scale)};
        // In the resolution's plane, high-pass columns follow the low band's columns and high-pass
        // rows follow its rows.
        band.planeX = xo ? previous.Width() : 0;
        band.planeY = yo ? previous.Height() : 0;
    }
    // Bands are numbered as the quantisation steps are: 0 for the lowest band, then three per
    // resolution; e.g. r = 2 with orientation 3 gives 1 + 3 + 2 = 6.
    const unsigned bandIndex = r == 0 ? 0 : 1 + 3 * (r - 1) + (orientation - 1);
    QuantiseBand(component, bandIndex, band);
    // The code-block grid, anchored at the origin of the band's coordinates.
    const unsigned cap = r == 0 ? kPrecinctExponent : kPrecinctExponent - 1;
    const int64_t blockWidth =
        int64_t{1} << std::min(component.coding->blockWidthExponent + kBlockExponentOffset, cap);
    const int64_t blockHeight =
        int64_t{1} << std::min(component.coding->blockHeightExponent + kBlockExponentOffset, cap);
    // An empty band gets no grid and no blocks, and its precincts skip it.
    if (band.area.Width() <= 0 || band.area.Height() <= 0)
        return band;
    // The grid starts at the cell holding the band's first sample, and edge blocks are clipped to
    // the band; e.g. an area 50..150 with 64-wide blocks gives grid 0..3 and blocks 50..64,
    // 64..128 and 128..150.
    band.gridX0 = FloorDiv(band.area.x0, blockWidth);
    band.gridY0 = FloorDiv(band.area.y0, blockHeight);
    band.gridWidth = static_cast<unsigned>(CeilDiv(band.area.x1, blockWidth) - band.gridX0);
    band.gridHeight = static_cast<unsigned>(CeilDiv(band.area.y1, blockHeight) - band.gridY0);
    band.blocks.resize(size_t{band.gridWidth} * band.gridHeight);
    for (unsigned by = 0; by < band.gridHeight; ++by)
        for (unsigned bx = 0; bx < band.gridWidth; ++bx) {
            const int64_t x0 = (band.gridX0 + bx) * blockWidth;
            const int64_t y0 = (band.gridY0 + by) * blockHeight;
            band.blocks[size_t{by} * band.gridWidth + bx].area = {
                std::max(x0, band.area.x0), std::max(y0, band.area.y0),
                std::min(x0 + blockWidth, band.area.x1), std::min(y0 + blockHeight, band.area.y1)};
        }
    return band;
}

void TileDecoder::QuantiseBand(const Component& component, unsigned bandIndex, Band& band) const
{
    const ComponentQuantisation& q = *component.quantisation;
    const unsigned levels = component.coding->levels;
    uint16_t step = 0;
    // Style 1 signals a single step for the lowest band and derives the step of every other band
    // from it.
    if (q.style == 1) {
        // Derived: the exponent grows with the band's decomposition level.
        const unsigned level = bandIndex == 0 ? levels : levels - (bandIndex - 1) / 3;
        // The stored exponent less the levels between this band and the lowest; e.g. exponent 10
        // with 5 levels gives 10 for bands 0 to 3 and 6 for bands 13 to 15, which are at level 1.
        const int exponent = (q.steps[0] >> 11) - static_cast<int>(levels) + static_cast<int>(level);
        if (exponent < 0)
            throw DecoderInconsistency(kMissingStep);
        step = static_cast<uint16_t>((exponent << 11) | (q.steps[0] & 0x7FF));
    } else {
        if (bandIndex >= q.steps.size())
            throw DecoderInconsistency(kMissingStep);
        step = q.steps[bandIndex];
    }
    const unsigned exponent = step >> 11;
    const unsigned mantissa = step & 0x7FF;
    // The magnitude bit-planes are the guard bits plus the exponent, less one; e.g. 2 guard bits
    // and exponent 8 give 9.
    band.bitPlanes = q.guardBits + exponent > 0 ? q.guardBits + exponent - 1 : 0;
    // Nominal range of the band: the precision plus the filter's gain.
    static constexpr unsigned kGain[] = {0, 1, 1, 2};
    const int range = static_cast<int>(component.precision + kGain[static_cast<int>(band.orientation)]);
    // Half the step, (1 + mantissa / 2^11) * 2^(range - exponent) / 2; e.g. precision 8 in an HH
    // band (range 10) with exponent 10 and mantissa 0 gives 0.5.
    band.halfStep = static_cast<float>(std::ldexp(1.0 + mantissa / 2048.0, range - static_cast<int>(exponent)) / 2);
}

void TileDecoder::LayOutPrecincts(Resolution& resolution, unsigned r) const
{
    // Precincts are counted on a grid of 2^15 anchored at 0, so an area lying within 0..32768 on
    // both axes has a single precinct.
    const int64_t size = int64_t{1} << kPrecinctExponent;
    const Rect& a = resolution.area;
    if (a.Width() <= 0 || a.Height() <= 0)
        return;
    const int64_t px0 = FloorDiv(a.x0, size);
    const int64_t py0 = FloorDiv(a.y0, size);
    const int64_t px1 = CeilDiv(a.x1, size);
    const int64_t py1 = CeilDiv(a.y1, size);
    // The precinct's extent in the sub-bands' coordinates.
    const int64_t bandSize = r == 0 ? size : size / 2;
    for (int64_t py = py0; py < py1; ++py)
        for (int64_t px = px0; px < px1; ++px) {
            std::vector<PrecinctBand> precinct(resolution.bands.size());
            for (size_t b = 0; b < resolution.bands.size(); ++b) {
                const Band& band = resolution.bands[b];
                PrecinctBand& p = precinct[b];
                // A band left empty here has zero width and height, so the packet reads nothing
                // for it.
                p = {};
                if (band.blocks.empty())
                    continue;
                const Rect cell = {std::max(px * bandSize, band.area.x0), std::max(py * bandSize, band.area.y0),
                                   std::min((px + 1) * bandSize, band.area.x1),
                                   std::min((py + 1) * bandSize, band.area.y1)};
                if (cell.Width() <= 0 || cell.Height() <= 0)
                    continue;
                // Blocks whose cells start inside the precinct's extent.
                unsigned first = band.gridWidth, last = 0;
                unsigned top = band.gridHeight, bottom = 0;
                // Block columns come from the first row of blocks and block rows from the first
                // column, because every row and every column shares those edges. last and bottom
                // end one past the final match.
                for (unsigned bx = 0; bx < band.gridWidth; ++bx) {
                    const int64_t x = band.blocks[bx].area.x0;
                    if (x >= cell.x0 && x < cell.x1) {
                        first = std::min(first, bx);
                        last = bx + 1;
                    }
                }
                for (unsigned by = 0; by < band.gridHeight; ++by) {
                    const int64_t y = band.blocks[size_t{by} * band.gridWidth].area.y0;
                    if (y >= cell.y0 && y < cell.y1) {
                        top = std::min(top, by);
                        bottom = by + 1;
                    }
                }
                if (last <= first || bottom <= top)
                    continue;
                p.x0 = first;
                p.y0 = top;
                p.width = last - first;
                p.height = bottom - top;
                // Each precinct band has its own tag trees, sized to its blocks; leaf y * width +
                // x is block (x0 + x, y0 + y).
                p.inclusion.Reset(p.width, p.height);
                p.zeroPlanes.Reset(p.width, p.height);
            }
            resolution.precincts.push_back(std::move(precinct));
        }
}

// Packets are consumed strictly in sequence from position_, so this loop order must match the
// codestream's progression. A component with fewer levels drops out of the higher resolutions.
void TileDecoder::ReadPackets()
{
    unsigned mostResolutions = 0;
    for (const Component& component : components_)
        mostResolutions = std::max(mostResolutions, static_cast<unsigned>(component.resolutions.size()));
    // One layer in LRCP order: resolution, then component, then precinct.
    for (unsigned r = 0; r < mostResolutions; ++r)
        for (Component& component : components_) {
            if (r >= component.resolutions.size())
                continue;
            Resolution& resolution = component.resolutions[r];
            for (std::vector<PrecinctBand>& precinct : resolution.precincts)
                ReadPacket(resolution, precinct);
        }
}

void TileDecoder::ReadBlockHeader(PacketBitReader& bits, PrecinctBand& precinct, unsigned leaf,
                                  CodeBlock& block)
{
    // Inclusion is tested against threshold 1, the single layer. The zero bit-plane count is then
    // the first threshold its tree reaches; e.g. a value of 3 first tests below at threshold 4,
    // giving 3.
    if (!precinct.inclusion.Decode(bits, leaf, 1))
        return;
    unsigned threshold = 1;
    while (!precinct.zeroPlanes.Decode(bits, leaf, threshold)) {
        if (++threshold > kMostZeroPlanes)
            throw DecoderInconsistency(kBadZeroPlanes);
    }
    block.zeroPlanes = threshold - 1;
    block.passes = ReadPassCount(bits);
    // Each 1 bit lengthens the block's length field by one bit.
    while (bits.Bit()) {
        if (++block.lengthBits > kLongestLengthField)
            throw DecoderInconsistency(kBadLengthField);
    }
    // The field has lengthBits + floor(log2(passes)) bits; e.g. 3 bits and 5 passes give a 5-bit
    // length.
    const unsigned lengthBits = block.lengthBits + FloorLog2(block.passes);
    if (lengthBits > kLongestLengthField)
        throw DecoderInconsistency(kBadLengthField);
    block.length = bits.Bits(lengthBits);
    block.included = true;
}

void TileDecoder::ReadPacket(Resolution& resolution, std::vector<PrecinctBand>& precinct)
{
    PacketBitReader bits(data_, length_, position_);
    // A leading 0 marks a packet with no included blocks; its header still ends aligned, with any
    // stuffed byte skipped.
    if (!bits.Bit()) {
        // An empty packet.
        bits.Align();
        position_ = bits.Position();
        return;
    }
    for (size_t b = 0; b < resolution.bands.size(); ++b) {
        Band& band = resolution.bands[b];
        PrecinctBand& p = precinct[b];
        for (unsigned y = 0; y < p.height; ++y)
            for (unsigned x = 0; x < p.width; ++x)
                ReadBlockHeader(bits, p, y * p.width + x,
                                band.blocks[size_t{p.y0 + y} * band.gridWidth + p.x0 + x]);
    }
    bits.Align();
    position_ = bits.Position();
    // The code-blocks' bytes follow the header in the same order.
    for (size_t b = 0; b < resolution.bands.size(); ++b) {
        Band& band = resolution.bands[b];
        const PrecinctBand& p = precinct[b];
        for (unsigned y = 0; y < p.height; ++y)
            for (unsigned x = 0; x < p.width; ++x) {
                CodeBlock& block = band.blocks[size_t{p.y0 + y} * band.gridWidth + p.x0 + x];
                // Blocks that are not included, or whose bytes are already set, are passed over.
                if (!block.included || block.data)
                    continue;
                // The length is compared with the difference, so a large length cannot wrap the
                // sum.
                if (block.length > length_ - position_)
                    throw ByteInputException(kBlockPastData);
                // The block points into the tile data, which must stay in memory until its block
                // is decoded.
                block.data = data_ + position_;
                position_ += block.length;
            }
    }
}

// Packets must be read first, because the blocks' bytes, lengths and pass counts come from the
// packet headers. Each component is then synthesised on its own.
void TileDecoder::Decode()
{
    ReadPackets();
    DecodeBlocks();
    for (Component& component : components_)
        Synthesise(component);
}

}  // namespace pixio::jp2
