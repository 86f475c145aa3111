#pragma once
// The box structure of a JP2 file: the signature and file-type boxes, then
// top-level header ("jp2h") and codestream ("jp2c") boxes only. The header
// box gives the image header, the colour box ("colr") and an optional
// palette with its component mapping.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixio::jp2 {

struct JP2Palette {
    unsigned entries = 0;
    // entries x 3 values, each brought to 8 bits.
    std::vector<uint8_t> values;
    // The palette column that gives red, green and blue.
    uint8_t columns[3] = {0, 1, 2};
};

struct JP2Header {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t components = 0;
    uint8_t bitsPerComponent = 0;
    // The method field of the colour box (1 enumerated colour space); 0
    // when there is none.
    uint8_t colourMethod = 0;
    bool hasPalette = false;
    JP2Palette palette;
    const uint8_t* codestream = nullptr;
    size_t codestreamLength = 0;
};

class JP2FileReader {
public:
    // Reads the boxes of the file in data. With headerOnly it stops once the
    // image header is read; otherwise it reads to the end and needs the
    // codestream box. JP2BoxException (and ByteInputException for a box
    // that runs past its container) on any fault.
    static JP2Header Read(const uint8_t* data, size_t length, bool headerOnly);
};

}  // namespace pixio::jp2
