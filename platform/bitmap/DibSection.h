#pragma once
// Bitmaps layer: the device-independent bitmap the render driver fills with
// each frame and the writers read, with its header record and the memory
// device context it lives on.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::bitmap {

constexpr uint32_t kRgbCompression = 0;  // uncompressed rows (BI_RGB)

// The 40-byte bitmap header. A negative height describes rows stored top
// row first; a positive one bottom row first.
struct BitmapInfoHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = kRgbCompression;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};

// What a query of the bitmap object itself reports: size, bytes per row and
// bits per pixel (height always positive).
struct BitmapRecord {
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthBytes = 0;
    uint16_t planes = 1;
    uint16_t bitsPixel = 0;
};

// The memory device context a bitmap is created on and read through. It holds
// no state of its own here; it exists so that callers keep the shape of a
// context-based API and so that its creation can fail in tests.
class MemoryDC {
public:
    // Null when creation is made to fail (see FailNextCreations).
    static std::unique_ptr<MemoryDC> Create();
};

// A bitmap of 8, 16, 24 or 32 bits per pixel whose pixel memory the program
// reads and writes directly. Rows are padded to 4 bytes.
class DibSection {
public:
    // Null for a header the bitmap cannot take (zero or huge size, other bit
    // counts, compression) or when creation is made to fail.
    static std::unique_ptr<DibSection> Create(const MemoryDC& dc, const BitmapInfoHeader& header);

    uint8_t* Bits() { return bits.data(); }
    const uint8_t* Bits() const { return bits.data(); }
    size_t ByteSize() const { return bits.size(); }
    // Bytes per row, padded to a multiple of 4.
    size_t Stride() const;
    bool IsTopDown() const { return header.height < 0; }
    int Width() const { return header.width; }
    int Height() const { return header.height < 0 ? -header.height : header.height; }
    int BitCount() const { return header.bitCount; }

    BitmapRecord Record() const;

    // Fills header the way a query with a zero bit count does: the bitmap's
    // size with a positive (bottom-up) height, its bit count, uncompressed,
    // and the image size in bytes.
    void QueryHeader(BitmapInfoHeader& out) const;

    // Copies lines rows into out, laid out as header describes them (its
    // height's sign picks bottom-up or top-down order, its bit count must be
    // the bitmap's own). startLine counts in that order. Returns the number
    // of rows copied; 0 when the header does not match.
    int CopyRows(int startLine, int lines, void* out, const BitmapInfoHeader& header) const;

private:
    explicit DibSection(const BitmapInfoHeader& header);
    BitmapInfoHeader header;
    std::vector<uint8_t> bits;
};

// Test hook: the next n creations of contexts or bitmaps fail.
void FailNextCreations(int n);

}  // namespace platform::bitmap
