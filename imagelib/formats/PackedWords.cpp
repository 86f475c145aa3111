// The loops over packed 10-bit words. Each keeps its per-pixel work free of
// tests: the channel order is turned into shifts and masks once per call and
// the byte order into a template argument. The four-channel 8-bit unpack,
// the renderer's every frame, runs in the kernel chosen once at start-up
// (PackedWordLanes.h); the scalar kernel finishes what a vector kernel's
// steps leave.
#include "PackedWords.h"

namespace pixio {

#if STROBIX_PIXIO_X86
// Defined in their own files; each returns how many words it unpacked, and UnpackWords8 hands the
// words after that to the scalar kernel.
size_t UnpackFourSse2(const uint8_t* words, size_t count, bool swapped,
                      const FourChannelShifts& shifts, uint8_t* out);
size_t UnpackFourAvx2(const uint8_t* words, size_t count, bool swapped,
                      const FourChannelShifts& shifts, uint8_t* out);
#endif

namespace imaging = platform::imaging;

namespace {

// One word per step, so the shared loop can run to the last word. It is the only kernel off x86,
// and on x86 it finishes the words a vector kernel leaves.
struct ScalarLane {
    using Type = uint32_t;

    static uint32_t Reverse(uint32_t word) { return __builtin_bswap32(word); }
};

size_t UnpackFourScalar(const uint8_t* words, size_t count, bool swapped,
                        const FourChannelShifts& shifts, uint8_t* out)
{
    return UnpackFourLanes<ScalarLane>(words, count, swapped, shifts, out);
}

// True for the models that put red before blue. CM_BGR, CM_BGRA and CM_ABGR give false, and
// UnpackOrderFor compares the two results to decide whether the colour samples are reversed.
bool IsRgbOrder(TCOLORMODEL model)
{
    return model == CM_RGB || model == CM_RGBA || model == CM_ARGB;
}

// Each colour sample's top 8 bits are moved to byte c and masked there; fill is not used, as three
// channels carry no alpha. With left packing, sample 1 sits at bits 21-12 and its top 8 bits at
// 21-14, so for byte 1 the shifts are right 6, left 0 and mask 0xFF00, landing them at bits 15-8.
template <bool Swapped>
void UnpackThree8(const uint8_t* words, size_t count, const FourChannelShifts& s, uint8_t* out)
{
    for (size_t i = 0; i < count; ++i, out += 3) {
        const uint32_t w = LoadWord(words + 4 * i, Swapped);
        uint32_t pixel = 0;
        for (unsigned c = 0; c < 3; ++c)
            pixel |= ((w >> s.right[c]) << s.left[c]) & s.mask[c];
        // Bytes are stored one by one, low byte first, so the output needs no alignment and keeps
        // its channel order on any machine.
        out[0] = static_cast<uint8_t>(pixel);
        out[1] = static_cast<uint8_t>(pixel >> 8);
        out[2] = static_cast<uint8_t>(pixel >> 16);
    }
}

// Per 16-bit channel: the shift that brings its sample to the low bits, the
// mask that keeps it (0 for alpha) and the value alpha adds.
struct SamplePicks {
    unsigned shift[4] = {};
    uint32_t mask[4] = {};
    uint32_t fill[4] = {};
};

// Alpha keeps shift 0 and mask 0, so its sample term is 0 and the fill of 0xFFFF alone sets it to
// the maximum.
SamplePicks SixteenBitPicks(const UnpackOrder& order, int packing)
{
    SamplePicks picks;
    for (unsigned c = 0; c < order.channels; ++c) {
        if (order.samples[c] == UnpackOrder::kAlpha) {
            picks.fill[c] = 0xFFFF;
            continue;
        }
        picks.shift[c] = SampleShift(packing, static_cast<unsigned>(order.samples[c]));
        picks.mask[c] = 0x3FF;
    }
    return picks;
}

template <bool Swapped>
void Unpack16(const uint8_t* words, size_t count, unsigned channels, const SamplePicks& p,
              uint16_t* out)
{
    // TenToSixteen repeats the sample's top bits below it, so 0x3FF becomes 0xFFFF and 0x200
    // becomes 0x8020; fill is 0 for colour channels.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t w = LoadWord(words + 4 * i, Swapped);
        for (unsigned c = 0; c < channels; ++c)
            out[c] = static_cast<uint16_t>(TenToSixteen((w >> p.shift[c]) & p.mask[c]) | p.fill[c]);
        out += channels;
    }
}

// The left-justified layout: samples at bits 31-22, 21-12 and 11-2, with bits 1-0 zero. Callers
// pass samples already cut to 10 bits.
uint32_t PackSamples(uint32_t red, uint32_t green, uint32_t blue)
{
    return (red << 22) | (green << 12) | (blue << 2);
}

}  // namespace

// Colour channels take the next free right, left and mask entry in turn, so entries 0 to 2 always
// hold the colours, while alpha only sets fill. top is the lowest of the sample's 8 kept bits.
// Example, stored RGB to ARGB with left packing: channel 1 takes sample 0, with top 24 and byte 8,
// giving right 16 and mask 0xFF00, and alpha gives a fill of 0xFF.
FourChannelShifts EightBitShifts(const UnpackOrder& order, int packing)
{
    FourChannelShifts shifts{};
    unsigned colour = 0;
    for (unsigned c = 0; c < order.channels; ++c) {
        const unsigned byte = 8 * c;
        if (order.samples[c] == UnpackOrder::kAlpha) {
            shifts.fill = 0xFFu << byte;
            continue;
        }
        const unsigned top = SampleShift(packing, static_cast<unsigned>(order.samples[c])) + 2;
        shifts.right[colour] = top > byte ? top - byte : 0;
        shifts.left[colour] = top > byte ? 0 : byte - top;
        shifts.mask[colour] = 0xFFu << byte;
        ++colour;
    }
    return shifts;
}

// On x86 the table holds the scalar, SSE2 and AVX2 kernels; elsewhere every entry is the scalar
// kernel, so any set yields a working kernel.
FourChannelKernel UnpackFourKernel(imaging::KernelSet set)
{
#if STROBIX_PIXIO_X86
    constexpr imaging::KernelVersions<FourChannelKernel> kVersions = {UnpackFourScalar, UnpackFourSse2,
                                                                      UnpackFourAvx2};
#else
    constexpr imaging::KernelVersions<FourChannelKernel> kVersions = {UnpackFourScalar, UnpackFourScalar,
                                                                      UnpackFourScalar};
#endif
    return kVersions.For(set);
}

// Returns false and leaves order untouched unless stored is CM_RGB or CM_BGR and target lies in
// the CM_RGB to CM_BGRA range. Example: stored CM_RGB to target CM_ABGR reverses the colours and
// puts alpha first, giving 4 channels with samples kAlpha, 2, 1, 0.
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
    const FourChannelShifts shifts = EightBitShifts(order, packing);
    if (order.channels == 3) {
        (swapped ? UnpackThree8<true> : UnpackThree8<false>)(words, count, shifts, out);
        return;
    }
    // Chosen on the first four-channel call and kept for the whole process; a static local is
    // initialised once, even with threads. The scalar pass then finishes from word done, and does
    // nothing when the vector kernel took every word.
    static const FourChannelKernel chosen = UnpackFourKernel(imaging::ChosenKernelSet());
    const size_t done = chosen(words, count, swapped, shifts, out);
    UnpackFourScalar(words + 4 * done, count - done, swapped, shifts, out + 4 * done);
}

void UnpackWords16(const uint8_t* words, size_t count, bool swapped, int packing,
                   const UnpackOrder& order, uint16_t* out)
{
    const SamplePicks picks = SixteenBitPicks(order, packing);
    (swapped ? Unpack16<true> : Unpack16<false>)(words, count, order.channels, picks, out);
}

// Output words are little-endian, with sample 0 as red. Example: the 8-bit pixel 255, 0, 0 gives
// samples 1023, 0, 0 and the word 0xFFC00000, stored as the bytes 00 00 C0 FF.
void PackWords8(const uint8_t* pixels, size_t count, bool reversed, uint8_t* words)
{
    const unsigned red = reversed ? 2 : 0, blue = reversed ? 0 : 2;
    for (size_t i = 0; i < count; ++i, pixels += 3) {
        StoreLE32(words + 4 * i, PackSamples(EightToTen(pixels[red]), EightToTen(pixels[1]),
                                             EightToTen(pixels[blue])));
    }
}

// SixteenToTen keeps the top 10 bits, so 65535 becomes 1023 and 0x8020 becomes 512.
void PackWords16(const uint16_t* pixels, size_t count, bool reversed, uint8_t* words)
{
    const unsigned red = reversed ? 2 : 0, blue = reversed ? 0 : 2;
    for (size_t i = 0; i < count; ++i, pixels += 3) {
        StoreLE32(words + 4 * i, PackSamples(SixteenToTen(pixels[red]), SixteenToTen(pixels[1]),
                                             SixteenToTen(pixels[blue])));
    }
}

// Works in place because each word is loaded whole before its own 4 bytes are rewritten, and no
// two words share bytes.
void SwapWords(uint8_t* words, size_t count)
{
    SwapWordsInto(words, count, words);
}

// Reading a word big-endian and storing it little-endian reverses its 4 bytes, whichever order
// they started in.
void SwapWordsInto(const uint8_t* words, size_t count, uint8_t* out)
{
    for (size_t i = 0; i < count; ++i)
        StoreLE32(out + 4 * i, LoadBE32(words + 4 * i));
}

}  // namespace pixio
