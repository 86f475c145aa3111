// SGI run-length data: the whole image, and single pixels straight from the
// file. The offset and length tables after the header give each row of each
// plane; every entry is checked against the file before its packets are
// touched.
#include "ByteOrder.h"
#include "InputFile.h"
#include "PixelMemory.h"
#include "SgiRle.h"
#include "SizeGuard.h"
#include "TSGIImage.h"

namespace {

constexpr uint64_t kEntryBytes = 4;

// Packets expand at most 63.5 times (127 samples from a 2-byte packet);
// rows that share packets, as writers storing identical rows once do, go
// further. A file that would decode to more than this many times its size
// is refused before the image is allocated: offset tables pointing every
// row at one run would otherwise turn kilobytes into gigabytes.
constexpr uint64_t kLargestExpansion = 256;

uint32_t LoadEntry(const uint8_t* p, bool bigEndian)
{
    return bigEndian ? pixio::LoadBE32(p) : pixio::LoadLE32(p);
}

// Decodes a row of packets into width samples of the given depth.
size_t DecodePackets(const uint8_t* packets, size_t bytes, unsigned bitDepth, bool bigEndian,
                     void* row, size_t width)
{
    if (bitDepth == 8)
        return pixio::DecodeSgiRow8(packets, bytes, static_cast<uint8_t*>(row), width);
    return pixio::DecodeSgiRow16(packets, bytes, bigEndian, static_cast<uint16_t*>(row), width);
}

}  // namespace

int TSGIImage::ReadRunLengthImage(pixio::InputFile& file, bool bigEndian, void* buffer,
                                  unsigned bufferSize, uint64_t bytes)
{
    uint64_t fileSize = 0;
    if (!file.Size(fileSize) || fileSize <= kHeaderSize || bytes / kLargestExpansion > fileSize)
        return 0;
    const uint64_t entries = uint64_t{TablePlanes()} * info.height;
    if (!pixio::HoldsBytes(fileSize, kHeaderSize, 2 * kEntryBytes * entries))
        return 0;
    pixio::ScratchBlock whole = pixio::AllocateScratch(fileSize);
    if (!whole || !file.Seek(0) || !file.Read(whole.get(), fileSize))
        return 0;
    ClearImageBuffer();
    if (!AcquireReadBuffer(buffer, bufferSize, bytes))
        return FailWithoutBuffer();
    auto* out = static_cast<uint8_t*>(GetImageBuffer());
    const unsigned rowBytes = GetScanlineSize();
    const unsigned planes = GetChannelNumber();
    for (unsigned plane = 0; plane < planes; ++plane) {
        for (unsigned row = 0; row < info.height; ++row, out += rowBytes) {
            if (!DecodeRow(whole.get(), fileSize, bigEndian, plane, row, out))
                return FailWithoutBuffer();
        }
    }
    runLength = 0;
    return 1;
}

bool TSGIImage::DecodeRow(const uint8_t* file, uint64_t fileSize, bool bigEndian, unsigned plane,
                          unsigned row, void* out) const
{
    const uint64_t entries = uint64_t{TablePlanes()} * info.height;
    const uint64_t index = uint64_t{plane} * info.height + row;
    const uint8_t* starts = file + kHeaderSize;
    const uint8_t* lengths = starts + entries * kEntryBytes;
    const uint32_t start = LoadEntry(starts + index * kEntryBytes, bigEndian);
    const uint32_t length = LoadEntry(lengths + index * kEntryBytes, bigEndian);
    if (!pixio::HoldsBytes(fileSize, start, length))
        return false;
    return DecodePackets(file + start, length, info.bitDepth, bigEndian, out, info.width) ==
           info.width;
}

int TSGIImage::GetPixelValueFromFile(const char* path, int x, int y, int& valueCount,
                                     unsigned* values, int& bitDepth)
{
    if (!ClearPixelValues(valueCount, values))
        return 0;
    int nativeOrder = 1;
    if (!PeekImageInfo(path, nativeOrder))
        return 0;
    const unsigned channels = GetChannelNumber();
    if (!AcceptPixelRequest(x, y, valueCount, channels, bitDepth, static_cast<int>(info.bitDepth)))
        return 0;
    pixio::InputFile file;
    if (!file.Open(path))
        return 0;
    const bool bigEndian = nativeOrder == 0;
    if (runLength) {
        ReadRunLengthPixel(file, bigEndian, x, y, values);
        return 1;
    }
    // A channel whose sample cannot be read keeps the value 0.
    const unsigned sampleBytes = info.bitDepth / 8;
    const uint64_t scanline = GetScanlineSize();
    const uint64_t within = kHeaderSize + uint64_t{sampleBytes} * static_cast<unsigned>(x) +
                            scanline * static_cast<unsigned>(y);
    for (unsigned c = 0; c < channels; ++c) {
        uint8_t sample[2];
        if (!file.ReadAt(within + c * scanline * info.height, sample, sampleBytes))
            continue;
        if (sampleBytes == 1)
            values[c] = sample[0] * 0x01010101u;
        else
            values[c] = (bigEndian ? pixio::LoadBE16(sample) : pixio::LoadLE16(sample)) * 0x00010001u;
    }
    return 1;
}

void TSGIImage::ReadRunLengthPixel(pixio::InputFile& file, bool bigEndian, unsigned x, unsigned y,
                                   unsigned* values) const
{
    uint64_t fileSize = 0;
    if (!file.Size(fileSize))
        return;
    const uint64_t entries = uint64_t{TablePlanes()} * info.height;
    const unsigned sampleBytes = info.bitDepth / 8;
    pixio::ScratchBlock row = pixio::AllocateScratch(uint64_t{sampleBytes} * info.width);
    if (!row)
        return;
    for (unsigned c = 0; c < GetChannelNumber(); ++c) {
        const uint64_t index = uint64_t{c} * info.height + y;
        uint8_t start[4], length[4];
        if (!file.ReadAt(kHeaderSize + index * kEntryBytes, start, 4) ||
            !file.ReadAt(kHeaderSize + (entries + index) * kEntryBytes, length, 4))
            continue;
        const uint32_t offset = LoadEntry(start, bigEndian);
        const uint32_t bytes = LoadEntry(length, bigEndian);
        if (!pixio::HoldsBytes(fileSize, offset, bytes))
            continue;
        pixio::ScratchBlock packets = pixio::AllocateScratch(bytes);
        if (!packets || !file.ReadAt(offset, packets.get(), bytes))
            continue;
        if (DecodePackets(packets.get(), bytes, info.bitDepth, bigEndian, row.get(), info.width) <= x)
            continue;
        if (sampleBytes == 1)
            values[c] = row[x] * 0x01010101u;
        else
            values[c] = reinterpret_cast<const uint16_t*>(row.get())[x] * 0x00010001u;
    }
}
