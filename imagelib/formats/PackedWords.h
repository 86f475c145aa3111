#pragma once
// Pixels of three 10-bit samples packed into one 32-bit word each, the pixel
// data of Cineon and DPX files: the two word layouts, the conversions of a
// sample to and from other widths, and the loops that unpack, pack and
// byte-swap whole runs of words. Words are held as the bytes of the file;
// "swapped" says they are in the opposite of machine (little-endian) order.
#include <cstddef>
#include <cstdint>

#include "ByteOrder.h"
#include "ImageTypes.h"
#include "PackedWordLanes.h"
#include "imaging/KernelChoice.h"

namespace pixio {

// Packing codes of the two word layouts.
constexpr int kPackingLeft = 5;   // samples at bits 31-22, 21-12, 11-2
constexpr int kPackingRight = 6;  // samples at bits 29-20, 19-10, 9-0

constexpr bool IsPackingCode(int packing)
{
    return packing == kPackingLeft || packing == kPackingRight;
}

// Lowest bit of sample 0, 1 or 2 in a word of the given packing.
constexpr unsigned SampleShift(int packing, unsigned sample)
{
    return (packing == kPackingLeft ? 22u : 20u) - 10u * sample;
}

constexpr uint32_t SampleOf(uint32_t word, int packing, unsigned sample)
{
    return (word >> SampleShift(packing, sample)) & 0x3FFu;
}

constexpr uint32_t TenToEight(uint32_t sample)
{
    return sample >> 2;
}

constexpr uint32_t TenToSixteen(uint32_t sample)
{
    return (sample << 6) | (sample >> 4);
}

constexpr uint32_t EightToTen(uint32_t value)
{
    return (value << 2) | (value >> 6);
}

constexpr uint32_t SixteenToTen(uint32_t value)
{
    return value >> 6;
}

// The sample's bits repeated over the full 32-bit range.
constexpr uint32_t TenToThirtyTwo(uint32_t sample)
{
    return sample * 4198404u;
}

// The word at p in machine order.
inline uint32_t LoadWord(const uint8_t* p, bool swapped)
{
    return swapped ? LoadBE32(p) : LoadLE32(p);
}

// Which stored sample fills each channel of an unpacked pixel.
struct UnpackOrder {
    static constexpr int kAlpha = -1;  // an opaque alpha channel
    unsigned channels = 0;             // 3 or 4
    int samples[4] = {};               // 0 to 2, or kAlpha
};

// The channel order that turns words holding the three channels of stored
// (CM_RGB or CM_BGR, in that order) into pixels of target (CM_RGB to
// CM_BGRA); false for any other pair.
bool UnpackOrderFor(TCOLORMODEL stored, TCOLORMODEL target, UnpackOrder& order);

// The shifts that turn words into 8-bit pixels of order (3 or 4 channels).
FourChannelShifts EightBitShifts(const UnpackOrder& order, int packing);

// The four-channel 8-bit kernel of a set (the scalar one where the set's
// kernel is missing from the build or the processor). UnpackWords8 runs the
// one of the set chosen at start-up.
FourChannelKernel UnpackFourKernel(platform::imaging::KernelSet set);

// Unpacks count words into pixels of order.channels samples, 8 or 16 bits
// each (alpha at the maximum value).
void UnpackWords8(const uint8_t* words, size_t count, bool swapped, int packing,
                  const UnpackOrder& order, uint8_t* out);
void UnpackWords16(const uint8_t* words, size_t count, bool swapped, int packing,
                   const UnpackOrder& order, uint16_t* out);

// Packs count pixels of three samples, R, G, B (reversed: B, G, R), into
// left-justified words in machine order, sample 0 = R.
void PackWords8(const uint8_t* pixels, size_t count, bool reversed, uint8_t* words);
void PackWords16(const uint16_t* pixels, size_t count, bool reversed, uint8_t* words);

// Reverses the bytes of count words, in place or into out.
void SwapWords(uint8_t* words, size_t count);
void SwapWordsInto(const uint8_t* words, size_t count, uint8_t* out);

}  // namespace pixio
