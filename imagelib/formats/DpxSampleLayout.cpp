// DPX image elements: the layout check and the row decode of every element
// but the packed R, G, B words.
#include "DpxSampleLayout.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ByteOrder.h"
#include "RefusalReasons.h"

namespace pixio {
namespace {

// Descriptors of the channel sets read.
constexpr uint32_t kLuma = 6;
constexpr uint32_t kRgb = 50;
constexpr uint32_t kRgba = 51;
constexpr uint32_t kAbgr = 52;
constexpr uint32_t kFirstColourDifference = 100;
constexpr uint32_t kLastColourDifference = 103;

// Packings: samples one after the other across words, or filled to the word
// (or 16-bit unit) with the padding at the bottom (method A) or at the top
// (method B).
constexpr uint32_t kPacked = 0;
constexpr uint32_t kMethodA = 1;
constexpr uint32_t kMethodB = 2;

constexpr uint16_t TenToSixteen(uint32_t sample)
{
    return static_cast<uint16_t>((sample << 6) | (sample >> 4));
}

constexpr uint16_t TwelveToSixteen(uint32_t sample)
{
    return static_cast<uint16_t>((sample << 4) | (sample >> 8));
}

}  // namespace

const char* DpxSampleLayout::Choose(const DpxElementFields& fields, bool fileSwapped)
{
    if (fields.encoding != 0)
        return reasons::kRunLengthPixels;
    if (fields.bitSize == 32 || fields.bitSize == 64)
        return reasons::kFloatSamples;
    if (fields.bitSize != 8 && fields.bitSize != 10 && fields.bitSize != 12 && fields.bitSize != 16)
        return reasons::kSampleBitSize;
    if (fields.sign != 0)
        return reasons::kSignedSamples;
    if (fields.packing > kMethodB)
        return reasons::kUnknownPacking;
    if (fields.descriptor >= kFirstColourDifference && fields.descriptor <= kLastColourDifference)
        return reasons::kColourDifference;
    switch (fields.descriptor) {
    case kLuma:
        model = CM_GRAY;
        channels = 1;
        break;
    case kRgb:
        model = CM_RGB;
        channels = 3;
        break;
    case kRgba:
        model = CM_RGBA;
        channels = 4;
        break;
    case kAbgr:
        model = CM_ABGR;
        channels = 4;
        break;
    default:
        return reasons::kChannelSet;
    }
    bitSize = fields.bitSize;
    packing = fields.packing;
    // 10-bit R, G, B elements declaring packing 0 have always been read as
    // words of method A.
    if (bitSize == 10 && model == CM_RGB && packing == kPacked)
        packing = kMethodA;
    luma = fields.descriptor == kLuma;
    swapped = fileSwapped;
    if (bitSize == 8)
        storage = Storage::Bytes;
    else if (bitSize == 16)
        storage = Storage::Units16;
    else if (packing == kPacked)
        storage = Storage::PackedBits;
    else
        storage = bitSize == 12 ? Storage::Filled12 : Storage::Filled10;
    return nullptr;
}

void DpxSampleLayout::NameChannelsBgr()
{
    if (model == CM_RGB)
        model = CM_BGR;
}

bool DpxSampleLayout::IsPackedWords() const
{
    return storage == Storage::Filled10 && model == CM_RGB && packing != kMethodB;
}

uint64_t DpxSampleLayout::TightRowBytes(uint64_t count) const
{
    switch (storage) {
    case Storage::Bytes:
        return count;
    case Storage::Units16:
    case Storage::Filled12:
        return 2 * count;
    case Storage::Filled10:
        return (count + 2) / 3 * 4;
    case Storage::PackedBits:
        return (count * bitSize + 31) / 32 * 4;
    }
    return 0;
}

uint64_t DpxSampleLayout::RowStride(uint32_t width, uint32_t height, uint64_t available) const
{
    if (height == 0)
        return 0;
    const uint64_t tight = TightRowBytes(uint64_t{width} * channels);
    const uint64_t padded = (tight + 3) / 4 * 4;
    const uint64_t perRow = available / height;
    if (perRow >= padded)
        return padded;
    return perRow >= tight ? tight : 0;
}

void DpxSampleLayout::DecodeRow(const uint8_t* row, uint32_t width, void* out) const
{
    const uint64_t count = uint64_t{width} * channels;
    auto* wide = static_cast<uint16_t*>(out);
    switch (storage) {
    case Storage::Bytes:
        std::memcpy(out, row, count);
        return;
    case Storage::Units16:
        for (uint64_t i = 0; i < count; ++i)
            wide[i] = swapped ? LoadBE16(row + 2 * i) : LoadLE16(row + 2 * i);
        return;
    case Storage::Filled12:
        for (uint64_t i = 0; i < count; ++i) {
            const uint32_t unit = swapped ? LoadBE16(row + 2 * i) : LoadLE16(row + 2 * i);
            wide[i] = TwelveToSixteen(packing == kMethodB ? unit & 0xFFFu : unit >> 4);
        }
        return;
    case Storage::Filled10:
        DecodeFilled10(row, count, wide);
        return;
    case Storage::PackedBits:
        DecodePackedBits(row, count, wide);
        return;
    }
}

void DpxSampleLayout::DecodeRowToFrame(const uint8_t* row, uint32_t width, uint16_t* wide,
                                       uint8_t* out) const
{
    // The high bytes of the samples: the stored bytes of 8- and 16-bit
    // samples and of 12-bit ones at the top of their units (their high
    // byte widened to 16 bits is the unit's), else the decoded 16-bit
    // samples (machine order).
    if (storage == Storage::Bytes) {
        FrameOf<1>(row, width, out);
        return;
    }
    const uint8_t* high = row + (swapped ? 0 : 1);
    const bool topOfUnits =
        storage == Storage::Units16 || (storage == Storage::Filled12 && packing != kMethodB);
    if (!topOfUnits) {
        DecodeRow(row, width, wide);
        high = reinterpret_cast<const uint8_t*>(wide) + 1;
    }
    FrameOf<2>(high, width, out);
}

template <size_t Step>
void DpxSampleLayout::FrameOf(const uint8_t* high, uint32_t width, uint8_t* out) const
{
    switch (model) {
    case CM_GRAY:
        return FramePixels<Step, 1, 0, 0, 0, -1>(high, width, out);
    case CM_RGBA:
        return FramePixels<Step, 4, 2, 1, 0, 3>(high, width, out);
    case CM_ABGR:
        return FramePixels<Step, 4, 1, 2, 3, 0>(high, width, out);
    case CM_BGR:
        return FramePixels<Step, 3, 0, 1, 2, -1>(high, width, out);
    default:
        return FramePixels<Step, 3, 2, 1, 0, -1>(high, width, out);
    }
}

// Pixels of Channels samples, Step bytes apart, into B, G, R, A: the sample
// of each channel by its place in the pixel, A < 0 opaque.
template <size_t Step, size_t Channels, int B, int G, int R, int A>
void DpxSampleLayout::FramePixels(const uint8_t* high, uint32_t width, uint8_t* out)
{
    for (uint32_t x = 0; x < width; ++x, high += Channels * Step, out += 4) {
        out[0] = high[B * Step];
        out[1] = high[G * Step];
        out[2] = high[R * Step];
        out[3] = A < 0 ? 255 : high[(A < 0 ? 0 : A) * Step];
    }
}

// Three samples a word from the top down; luma words hold them from the
// bottom up.
void DpxSampleLayout::DecodeFilled10(const uint8_t* row, uint64_t count, uint16_t* out) const
{
    const unsigned bottom = packing == kMethodB ? 0 : 2;
    unsigned shifts[3] = {bottom + 20, bottom + 10, bottom};
    if (luma)
        std::swap(shifts[0], shifts[2]);
    for (uint64_t i = 0; i < count; i += 3) {
        const uint8_t* at = row + i / 3 * 4;
        const uint32_t word = swapped ? LoadBE32(at) : LoadLE32(at);
        for (uint64_t k = 0; k < 3 && i + k < count; ++k)
            out[i + k] = TenToSixteen((word >> shifts[k]) & 0x3FFu);
    }
}

// Samples one after the other from the lowest bit of each word up, crossing
// into the next word.
void DpxSampleLayout::DecodePackedBits(const uint8_t* row, uint64_t count, uint16_t* out) const
{
    const uint32_t mask = (1u << bitSize) - 1;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t bit = i * bitSize;
        const uint8_t* at = row + bit / 32 * 4;
        const unsigned offset = static_cast<unsigned>(bit % 32);
        uint64_t bits = swapped ? LoadBE32(at) : LoadLE32(at);
        if (offset + bitSize > 32)
            bits |= uint64_t{swapped ? LoadBE32(at + 4) : LoadLE32(at + 4)} << 32;
        const uint32_t sample = static_cast<uint32_t>(bits >> offset) & mask;
        out[i] = bitSize == 10 ? TenToSixteen(sample) : TwelveToSixteen(sample);
    }
}

}  // namespace pixio
