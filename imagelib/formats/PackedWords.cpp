// The loops over packed 10-bit words. Each keeps its per-pixel work free of
// tests: the channel order is turned into shifts and masks once per call and
// the byte order into a template argument, so that the compiler can process
// several words per instruction.
#include "PackedWords.h"

namespace pixio {
namespace {

bool IsRgbOrder(TCOLORMODEL model)
{
    return model == CM_RGB || model == CM_RGBA || model == CM_ARGB;
}

// Per output channel: the shift that brings its sample to the low bits, the
// mask that keeps it (0 for alpha) and the value alpha adds.
struct ChannelPicks {
    unsigned shift[4] = {};
    uint32_t mask[4] = {};
    uint32_t fill[4] = {};
};

// Picks for samples of width bits taken from the top of each 10-bit sample,
// alpha being the value given.
ChannelPicks PicksFor(const UnpackOrder& order, int packing, unsigned width, uint32_t alpha)
{
    ChannelPicks picks;
    for (unsigned c = 0; c < order.channels; ++c) {
        if (order.samples[c] == UnpackOrder::kAlpha) {
            picks.fill[c] = alpha;
            continue;
        }
        picks.shift[c] = SampleShift(packing, static_cast<unsigned>(order.samples[c])) + 10 - width;
        picks.mask[c] = (1u << width) - 1;
    }
    return picks;
}

template <bool Swapped>
void UnpackFour8(const uint8_t* words, size_t count, const ChannelPicks& p, uint8_t* out)
{
    const unsigned s0 = p.shift[0], s1 = p.shift[1], s2 = p.shift[2], s3 = p.shift[3];
    const uint32_t m0 = p.mask[0], m1 = p.mask[1], m2 = p.mask[2], m3 = p.mask[3];
    const uint32_t fill = p.fill[0] | (p.fill[1] << 8) | (p.fill[2] << 16) | (p.fill[3] << 24);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t w = LoadWord(words + 4 * i, Swapped);
        const uint32_t pixel = ((w >> s0) & m0) | (((w >> s1) & m1) << 8) |
                               (((w >> s2) & m2) << 16) | (((w >> s3) & m3) << 24) | fill;
        StoreLE32(out + 4 * i, pixel);
    }
}

template <bool Swapped>
void UnpackThree8(const uint8_t* words, size_t count, const ChannelPicks& p, uint8_t* out)
{
    const unsigned s0 = p.shift[0], s1 = p.shift[1], s2 = p.shift[2];
    for (size_t i = 0; i < count; ++i) {
        const uint32_t w = LoadWord(words + 4 * i, Swapped);
        out[3 * i] = static_cast<uint8_t>(w >> s0);
        out[3 * i + 1] = static_cast<uint8_t>(w >> s1);
        out[3 * i + 2] = static_cast<uint8_t>(w >> s2);
    }
}

template <bool Swapped>
void Unpack16(const uint8_t* words, size_t count, unsigned channels, const ChannelPicks& p,
              uint16_t* out)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t w = LoadWord(words + 4 * i, Swapped);
        for (unsigned c = 0; c < channels; ++c)
            out[c] = static_cast<uint16_t>(TenToSixteen((w >> p.shift[c]) & p.mask[c]) | p.fill[c]);
        out += channels;
    }
}

uint32_t PackSamples(uint32_t red, uint32_t green, uint32_t blue)
{
    return (red << 22) | (green << 12) | (blue << 2);
}

}  // namespace

bool UnpackOrderFor(TCOLORMODEL stored, TCOLORMODEL target, UnpackOrder& order)
{
    if ((stored != CM_RGB && stored != CM_BGR) || target < CM_RGB || target > CM_BGRA)
        return false;
    const bool reversed = IsRgbOrder(stored) != IsRgbOrder(target);
    const int colours[3] = {reversed ? 2 : 0, 1, reversed ? 0 : 2};
    const bool alphaFirst = target == CM_ARGB || target == CM_ABGR;
    const bool alphaLast = target == CM_RGBA || target == CM_BGRA;
    order.channels = alphaFirst || alphaLast ? 4 : 3;
    unsigned c = 0;
    if (alphaFirst)
        order.samples[c++] = UnpackOrder::kAlpha;
    for (int sample : colours)
        order.samples[c++] = sample;
    if (alphaLast)
        order.samples[c] = UnpackOrder::kAlpha;
    return true;
}

void UnpackWords8(const uint8_t* words, size_t count, bool swapped, int packing,
                  const UnpackOrder& order, uint8_t* out)
{
    const ChannelPicks picks = PicksFor(order, packing, 8, 0xFF);
    if (order.channels == 4)
        (swapped ? UnpackFour8<true> : UnpackFour8<false>)(words, count, picks, out);
    else
        (swapped ? UnpackThree8<true> : UnpackThree8<false>)(words, count, picks, out);
}

void UnpackWords16(const uint8_t* words, size_t count, bool swapped, int packing,
                   const UnpackOrder& order, uint16_t* out)
{
    const ChannelPicks picks = PicksFor(order, packing, 10, 0xFFFF);
    (swapped ? Unpack16<true> : Unpack16<false>)(words, count, order.channels, picks, out);
}

void PackWords8(const uint8_t* pixels, size_t count, bool reversed, uint8_t* words)
{
    const unsigned red = reversed ? 2 : 0, blue = reversed ? 0 : 2;
    for (size_t i = 0; i < count; ++i, pixels += 3) {
        StoreLE32(words + 4 * i, PackSamples(EightToTen(pixels[red]), EightToTen(pixels[1]),
                                             EightToTen(pixels[blue])));
    }
}

void PackWords16(const uint16_t* pixels, size_t count, bool reversed, uint8_t* words)
{
    const unsigned red = reversed ? 2 : 0, blue = reversed ? 0 : 2;
    for (size_t i = 0; i < count; ++i, pixels += 3) {
        StoreLE32(words + 4 * i, PackSamples(SixteenToTen(pixels[red]), SixteenToTen(pixels[1]),
                                             SixteenToTen(pixels[blue])));
    }
}

void SwapWords(uint8_t* words, size_t count)
{
    SwapWordsInto(words, count, words);
}

void SwapWordsInto(const uint8_t* words, size_t count, uint8_t* out)
{
    for (size_t i = 0; i < count; ++i)
        StoreLE32(out + 4 * i, LoadBE32(words + 4 * i));
}

}  // namespace pixio
