/*
 * Implements a bitmap held in ordinary memory. Creation checks the header, sizes rows padded to
 * four bytes and allocates zeroed pixels. Both bitmap and memory-context creation consult one
 * failure counter that FailNextCreations arms. The stored height's sign tells whether rows lie top
 * row first. Record and QueryHeader report a positive height, and CopyRows maps each requested
 * line from the caller's order to the stored one.
 */
#include "DibSection.h"

#include <cstring>
#include <new>

namespace platform::bitmap {
namespace {

// Shared by MemoryDC::Create and DibSection::Create, so n failures are used up by whichever is
// created first.
int pendingFailures = 0;

bool ConsumeFailure()
{
    if (pendingFailures <= 0)
        return false;
    --pendingFailures;
    return true;
}

size_t RowBytes(int width, int bitCount)
{
    // Rounds the row up to whole 32-bit words. For example, 3 pixels at 24 bits are 72 bits, which
    // becomes (72 + 31) / 32 = 3 words, or 12 bytes.
    return ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
}

bool SupportedBitCount(int bitCount)
{
    return bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Keeps a single bitmap below 2 GiB so that every size fits the header's
// 32-bit fields.
constexpr size_t kMaxBytes = size_t{1} << 31;

}  // namespace

void FailNextCreations(int n)
{
    pendingFailures = n;
}

std::unique_ptr<MemoryDC> MemoryDC::Create()
{
    if (ConsumeFailure())
        return nullptr;
    return std::make_unique<MemoryDC>();
}

DibSection::DibSection(const BitmapInfoHeader& header) : header(header) {}

std::unique_ptr<DibSection> DibSection::Create(const MemoryDC&, const BitmapInfoHeader& header)
{
    if (ConsumeFailure())
        return nullptr;
    // INT32_MIN is refused because its negation does not fit in 32 bits.
    if (header.width <= 0 || header.height == 0 || header.height == INT32_MIN ||
        !SupportedBitCount(header.bitCount) || header.compression != kRgbCompression)
        return nullptr;
    const size_t rows = static_cast<size_t>(header.height < 0 ? -static_cast<int64_t>(header.height) : header.height);
    const size_t stride = RowBytes(header.width, header.bitCount);
    // Dividing instead of multiplying keeps stride x rows from overflowing while checking the
    // limit.
    if (rows > kMaxBytes / stride)
        return nullptr;
    std::unique_ptr<DibSection> dib(new (std::nothrow) DibSection(header));
    if (!dib)
        return nullptr;
    try {
        // Allocation failure comes back as null, not as an exception.
        dib->bits.assign(stride * rows, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return dib;
}

size_t DibSection::Stride() const
{
    return RowBytes(header.width, header.bitCount);
}

BitmapRecord DibSection::Record() const
{
    BitmapRecord record;
    record.width = Width();
    record.height = Height();
    record.widthBytes = static_cast<int32_t>(Stride());
    record.bitsPixel = header.bitCount;
    return record;
}

void DibSection::QueryHeader(BitmapInfoHeader& out) const
{
    // Starts from a default header, so fields not set here keep their defaults (40-byte size, one
    // plane, uncompressed).
    out = BitmapInfoHeader{};
    out.width = Width();
    out.height = Height();
    out.bitCount = header.bitCount;
    out.sizeImage = static_cast<uint32_t>(bits.size());
}

int DibSection::CopyRows(int startLine, int lines, void* out, const BitmapInfoHeader& wanted) const
{
    if (!out || wanted.bitCount != header.bitCount || wanted.width != Width() || startLine < 0 || lines < 0)
        return 0;
    const int height = Height();
    const bool wantTopDown = wanted.height < 0;
    const size_t stride = Stride();
    auto* dest = static_cast<uint8_t*>(out);
    int copied = 0;
    // Stops at the bitmap's height, so asking past the end copies fewer rows and the count
    // returned shows how many.
    for (int line = startLine; line < startLine + lines && line < height; ++line, ++copied) {
        // line counts in the caller's order; find the same picture row here.
        int pictureRowFromTop = wantTopDown ? line : height - 1 - line;
        int storedRow = IsTopDown() ? pictureRowFromTop : height - 1 - pictureRowFromTop;
        std::memcpy(dest + static_cast<size_t>(copied) * stride, bits.data() + static_cast<size_t>(storedRow) * stride, stride);
    }
    return copied;
}

}  // namespace platform::bitmap
