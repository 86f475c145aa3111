/*
 * Decodes one row of SGI run-length packets, for 8-bit and 16-bit files. One template loop parses
 * the packets, and a small struct for each kind of file supplies how a single unit is loaded and
 * how a literal run is copied. The two public functions only pick the struct. Input is counted in
 * whole units, so an odd trailing byte of 16-bit input is ignored.
 */
#include "SgiRle.h"

#include <algorithm>
#include <cstring>

#include "ByteOrder.h"

namespace pixio {
namespace {

// Only bits 0-7 of a control unit are tested, so the high byte of a 16-bit control word is
// ignored.
constexpr unsigned kLiteral = 0x80;
constexpr unsigned kCountMask = 0x7F;

// Sample access of one kind of file: 8-bit, 16-bit in machine order, or
// 16-bit byte-swapped.
struct Bytes8 {
    using Sample = uint8_t;
    static Sample Load(const uint8_t* p) { return *p; }
    static void Copy(const uint8_t* in, Sample* out, size_t n) { std::memcpy(out, in, n); }
};

struct Words16Little {
    using Sample = uint16_t;
    static Sample Load(const uint8_t* p) { return LoadLE16(p); }
    static void Copy(const uint8_t* in, Sample* out, size_t n) { std::memcpy(out, in, 2 * n); }
};

struct Words16Big {
    using Sample = uint16_t;
    static Sample Load(const uint8_t* p) { return LoadBE16(p); }
    static void Copy(const uint8_t* in, Sample* out, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            out[i] = LoadBE16(in + 2 * i);
    }
};

template <typename Kind>
size_t DecodeRow(const uint8_t* input, size_t inputSize, typename Kind::Sample* row, size_t width)
{
    constexpr size_t unit = sizeof(typename Kind::Sample);
    const size_t units = inputSize / unit;
    size_t in = 0, out = 0;
    while (in < units && out < width) {
        const unsigned control = Kind::Load(input + in * unit);
        ++in;
        const size_t count = control & kCountMask;
        if (count == 0)
            break;
        const size_t room = width - out;
        if (control & kLiteral) {
            const size_t samples = std::min({count, room, units - in});
            Kind::Copy(input + in * unit, row + out, samples);
            out += samples;
            // Fewer samples than the count, with the row not yet full, means the input ran out.
            // When the row filled first, in skips the whole literal and the loop ends because out
            // has reached width.
            if (samples < count && samples < room)
                break;
            in += count;
            continue;
        }
        if (in == units)
            break;
        const auto value = Kind::Load(input + in * unit);
        ++in;
        const size_t samples = std::min(count, room);
        std::fill_n(row + out, samples, value);
        out += samples;
    }
    return out;
}

}  // namespace

size_t DecodeSgiRow8(const uint8_t* input, size_t inputSize, uint8_t* row, size_t width)
{
    return DecodeRow<Bytes8>(input, inputSize, row, width);
}

size_t DecodeSgiRow16(const uint8_t* input, size_t inputSize, bool bigEndian, uint16_t* row,
                      size_t width)
{
    if (bigEndian)
        return DecodeRow<Words16Big>(input, inputSize, row, width);
    return DecodeRow<Words16Little>(input, inputSize, row, width);
}

}  // namespace pixio
