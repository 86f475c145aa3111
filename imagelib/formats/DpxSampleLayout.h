#pragma once
// How the samples of a DPX image element (or of a Cineon image other than
// 10-bit words) lie in the file: channels, bit size, packing and byte
// order, the length of a row, and the decode of rows
// into 8-bit samples (8-bit elements) or 16-bit ones (every other size,
// scaled to the full 16-bit range). 10-bit R, G, B words of method A are
// not decoded here: TDPXImage keeps them packed.
//
// Rows: writers differ in padding rows to 32 bits, and the end-of-line
// padding field does not say which they did, so the length of the element's
// data decides (RowStride).
#include <cstddef>
#include <cstdint>

#include "ImageTypes.h"

namespace pixio {

// The element fields the layout depends on, in machine order.
struct DpxElementFields {
    uint32_t sign = 0;
    uint32_t descriptor = 0;
    uint32_t bitSize = 0;
    uint32_t packing = 0;
    uint32_t encoding = 0;
};

class DpxSampleLayout {
public:
    // Takes the layout of an element from its fields; swapped says the file
    // is in the opposite of machine order. Returns null when the element can
    // be read, else the reason it cannot.
    const char* Choose(const DpxElementFields& fields, bool swapped);

    // Names three colour samples B, G, R instead of R, G, B (Cineon
    // channels designated so); samples stay in stored order.
    void NameChannelsBgr();

    // 10-bit R, G, B samples in words of method A, one pixel a word.
    bool IsPackedWords() const;
    TCOLORMODEL Model() const { return model; }
    unsigned Channels() const { return channels; }
    // 8 for 8-bit elements, 16 for the others.
    unsigned DecodedDepth() const { return bitSize == 8 ? 8 : 16; }

    // Bytes between the starts of two rows of width pixels in an element of
    // available bytes: rows padded to 32 bits when the element holds them,
    // else rows without padding; 0 when it holds neither or the row length
    // does not fit 64 bits.
    uint64_t RowStride(uint32_t width, uint32_t height, uint64_t available) const;

    // Decodes the stored row at row into width pixels of Channels() samples
    // of DecodedDepth() bits, in machine order.
    void DecodeRow(const uint8_t* row, uint32_t width, void* out) const;

    // Decodes the stored row at row into width pixels of 8-bit B, G, R, A
    // (the high byte of each decoded sample; opaque without alpha, luma as
    // B = G = R), as the conversions of the decoded image would; wide is
    // scratch for width x Channels() samples.
    void DecodeRowToFrame(const uint8_t* row, uint32_t width, uint16_t* wide, uint8_t* out) const;

private:
    enum class Storage { Bytes, Units16, Filled12, Filled10, PackedBits };

    // Bytes of a row of count samples without padding.
    uint64_t TightRowBytes(uint64_t count) const;
    // The frame's pixels from the high bytes of the samples, Step bytes
    // apart, in the order of the element's channels.
    template <size_t Step>
    void FrameOf(const uint8_t* high, uint32_t width, uint8_t* out) const;
    template <size_t Step, size_t Channels, int B, int G, int R, int A>
    static void FramePixels(const uint8_t* high, uint32_t width, uint8_t* out);
    void DecodeFilled10(const uint8_t* row, uint64_t count, uint16_t* out) const;
    void DecodePackedBits(const uint8_t* row, uint64_t count, uint16_t* out) const;

    Storage storage = Storage::Bytes;
    TCOLORMODEL model = CM_NONE;
    unsigned channels = 0;
    unsigned bitSize = 0;
    unsigned packing = 0;
    bool luma = false;
    bool swapped = false;
};

}  // namespace pixio
