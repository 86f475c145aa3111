#pragma once
// How the pixels of a BMP file are stored: 24-bit B, G, R and 32-bit
// B, G, R, A rows, taken as they are; 1-, 4- and 8-bit indices into the
// colour table; 16- and 32-bit pixels of colour fields (bit masks, 5-5-5
// when a 16-bit file gives none); 8- and 4-bit indices run-length encoded.
// Every form but the first is decoded into 8-bit B, G, R, A pixels.
#include <cstdint>

namespace pixio {

// The header fields the pixel format depends on, in machine order. The
// masks are the four 32-bit values after the first 40 bytes of the
// information header (red, green, blue, alpha).
struct BmpFields {
    uint32_t bits = 0;
    uint32_t compression = 0;
    uint32_t infoSize = 0;
    uint32_t masks[4] = {};
};

class BmpPixelFormat {
public:
    // Takes the format from the header's fields; null when the file can be
    // read, else the reason it cannot.
    const char* Choose(const BmpFields& fields);

    // Rows of 24-bit B, G, R or 32-bit B, G, R, A pixels, used as stored.
    bool IsStoredAsIs() const { return form == Form::AsIs; }
    // Pixels that are indices into the colour table (run-length or not).
    bool IsIndexed() const { return form == Form::Indices || IsRunLength(); }
    bool IsRunLength() const { return form == Form::RunLength; }
    // Entries of the colour table: the ones the header declares (all when
    // it declares none), at most one per index value.
    unsigned TableEntries(uint32_t colorsUsed) const;

    // A stored row of width pixels, padded to 4 bytes (not for run-length
    // files, whose rows have no fixed length).
    uint64_t RowBytes(uint32_t width) const;
    // Decodes a stored row of indices or colour fields into width pixels of
    // B, G, R, A; palette holds 256 entries of B, G, R, A.
    void ExpandRow(const uint8_t* stored, const uint8_t (*palette)[4], uint8_t* out,
                   uint32_t width) const;
    // Decodes run-length data of size bytes into width x height indices,
    // rows in stored order; pixels the data skips or never reaches are 0,
    // and pixels beyond a row's end are dropped.
    void DecodeRunLength(const uint8_t* data, uint64_t size, uint32_t width, uint32_t height,
                         uint8_t* indices) const;

private:
    enum class Form { AsIs, Indices, Fields, RunLength };

    // One channel of colour fields: where it lies and how wide it is.
    struct Field {
        uint32_t mask = 0;
        unsigned shift = 0;
        unsigned width = 0;
    };
    static bool TakeField(uint32_t mask, Field& field);
    static uint8_t Scaled(uint32_t pixel, const Field& field);

    Form form = Form::AsIs;
    unsigned bits = 0;
    Field fields[4];
    bool hasAlpha = false;
    // 32-bit fields laid out as B, G, R, A bytes: rows copied.
    bool bgraBytes = false;
};

}  // namespace pixio
