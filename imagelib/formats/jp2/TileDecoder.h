#pragma once
// Decodes the one tile of a codestream inside the subset: lays out the
// resolutions, sub-bands, precincts and code-blocks of each component,
// reads the packets (one layer, LRCP order) with their tag trees, decodes
// every code-block into its component plane (dequantised for the 9/7
// filter), runs the inverse wavelet transform level by level and the
// inverse colour transform, and stores 8-bit rows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CodestreamParams.h"
#include "PixelMemory.h"
#include "TagTree.h"
#include "imaging/CodeBlockDecoder.h"

namespace pixio::jp2 {

struct JP2Palette;

class TileDecoder {
public:
    // The parameters must have passed CodestreamReader::CheckSubset.
    explicit TileDecoder(const CodestreamParams& params);

    void Decode();

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    size_t ComponentCount() const { return components_.size(); }
    // Stores image row y (0 = top) as 8-bit samples: B, G, R for three
    // components, grey for one, or the palette's B, G, R for one component
    // with a palette.
    void StoreRow(uint32_t y, uint8_t* out, const JP2Palette* palette);

private:
    struct Rect {
        int64_t x0, y0, x1, y1;
        int64_t Width() const { return x1 - x0; }
        int64_t Height() const { return y1 - y0; }
    };
    struct CodeBlock {
        Rect area;  // band coordinates
        const uint8_t* data = nullptr;
        size_t length = 0;
        unsigned passes = 0;
        unsigned zeroPlanes = 0;
        unsigned lengthBits = 3;
        bool included = false;
    };
    struct Band {
        platform::imaging::BandOrientation orientation;
        Rect area;
        int64_t planeX, planeY;  // where the band lies in the component plane
        unsigned bitPlanes;      // magnitude bit-planes of the band
        float halfStep;          // half the quantisation step (9/7)
        int64_t gridX0, gridY0;  // first code-block cell
        unsigned gridWidth, gridHeight;
        std::vector<CodeBlock> blocks;
    };
    struct PrecinctBand {
        unsigned x0, y0, width, height;  // code-block cells of the band
        TagTree inclusion;
        TagTree zeroPlanes;
    };
    struct Resolution {
        Rect area;
        std::vector<Band> bands;
        std::vector<std::vector<PrecinctBand>> precincts;  // per precinct, per band
    };
    struct Component {
        Rect area;
        const ComponentCoding* coding;
        const ComponentQuantisation* quantisation;
        unsigned precision;
        std::vector<Resolution> resolutions;
        ScratchBlock plane;  // int32 (5/3) or float (9/7) values, rows of area width
    };

    void LayOut(const CodestreamParams& params);
    Resolution LayOutResolution(const Component& component, unsigned r) const;
    Band LayOutBand(const Component& component, const Resolution& resolution,
                    const Rect& previous, unsigned r, unsigned orientation) const;
    void LayOutPrecincts(Resolution& resolution, unsigned r) const;
    void QuantiseBand(const Component& component, unsigned bandIndex, Band& band) const;

    void ReadPackets();
    void ReadPacket(Resolution& resolution, std::vector<PrecinctBand>& precinct);
    void ReadBlockHeader(class PacketBitReader& bits, PrecinctBand& precinct, unsigned leaf,
                         CodeBlock& block);

    struct BlockTask {
        Component* component;
        const Band* band;
        const CodeBlock* block;
    };
    static void AllocatePlane(Component& component);
    // Allocates the planes and lists the included code-blocks.
    std::vector<BlockTask> BlockTasks();
    // Decodes every included code-block into its plane, the blocks shared
    // out among worker threads when there are enough of them (each block
    // fills its own part of a plane).
    void DecodeBlocks();
    static void DecodeBlock(const BlockTask& task, platform::imaging::CodeBlockDecoder& decoder);
    void Synthesise(Component& component);
    bool EightBitComponents() const;

    const uint8_t* data_;
    size_t length_;
    size_t position_ = 0;
    bool colourTransform_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    std::vector<Component> components_;
    ScratchBlock scratch_;
};

}  // namespace pixio::jp2
