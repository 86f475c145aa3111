#pragma once
// What the codestream's main and tile-part headers say: the image and tile
// geometry (SIZ), the coding style (COD, COC) and the quantisation (QCD,
// QCC) of each component, and where the tile's data lies.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixio::jp2 {

struct ComponentGeometry {
    unsigned precision = 0;  // bits, 1 to 38
    bool isSigned = false;
    unsigned dx = 1;  // subsampling
    unsigned dy = 1;
};

struct ImageGeometry {
    uint32_t width = 0;  // Xsiz, Ysiz: the right and bottom canvas edges
    uint32_t height = 0;
    uint32_t x0 = 0;
    uint32_t y0 = 0;
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    uint32_t tileX0 = 0;
    uint32_t tileY0 = 0;
    std::vector<ComponentGeometry> components;
};

struct ComponentCoding {
    unsigned levels = 0;  // decomposition levels
    unsigned blockWidthExponent = 0;   // code-block width 2^(value + 2)
    unsigned blockHeightExponent = 0;
    unsigned blockStyle = 0;
    bool reversible = false;  // 5/3 filter; else 9/7
    bool precincts = false;   // precinct sizes signalled
    int source = -1;          // which segment set it; later, more specific ones win
};

struct ComponentQuantisation {
    unsigned style = 0;  // 0 none, 1 derived, 2 expounded
    unsigned guardBits = 0;
    // Exponent (high 5 bits) and mantissa (low 11 bits) per sub-band; for
    // style 0 the mantissa is 0.
    std::vector<uint16_t> steps;
    int source = -1;
};

struct CodestreamParams {
    ImageGeometry image;
    unsigned codingStyle = 0;  // Scod: precincts, SOP, EPH
    unsigned progression = 0;
    unsigned layers = 0;
    bool colourTransform = false;
    std::vector<ComponentCoding> coding;
    std::vector<ComponentQuantisation> quantisation;
    const uint8_t* tileData = nullptr;
    size_t tileLength = 0;
};

}  // namespace pixio::jp2
