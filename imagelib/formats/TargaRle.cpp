/*
 * Decodes Targa run-length packets into a caller's buffer and gives an upper bound on how far such
 * input can expand. DecodeTargaRle reads one control byte per packet. It either fills a run
 * through Repeat, which writes the pixel once and then doubles the filled span, or copies literal
 * pixels. Each packet is clipped to the whole pixels left in the output and in the input.
 */
#include "TargaRle.h"

#include <algorithm>
#include <cstring>

namespace pixio {
namespace {

constexpr unsigned kLongestPacket = 128;

// Repeats one pixel value count times: the first copy is written, then the
// filled part is doubled until the run is complete.
void Repeat(const uint8_t* value, uint8_t* out, size_t count, unsigned pixelBytes)
{
    if (count == 0)
        return;
    const size_t total = count * pixelBytes;
    std::memcpy(out, value, pixelBytes);
    size_t filled = pixelBytes;
    while (filled < total) {
        // Each copy reads only bytes already filled, so the spans never overlap. For example, a
        // run of 5 three-byte pixels writes 3 bytes, then copies 3, 6 and 3.
        const size_t step = std::min(filled, total - filled);
        std::memcpy(out + filled, out, step);
        filled += step;
    }
}

}  // namespace

size_t DecodeTargaRle(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize,
                      unsigned pixelBytes)
{
    if (pixelBytes == 0)
        return 0;
    size_t in = 0, out = 0;
    while (in < inputSize && out < outputSize) {
        const uint8_t control = input[in++];
        const size_t count = (control & 0x7Fu) + 1;
        const size_t room = (outputSize - out) / pixelBytes;
        if (control & 0x80u) {
            if (inputSize - in < pixelBytes)
                break;
            const size_t pixels = std::min(count, room);
            Repeat(input + in, output + out, pixels, pixelBytes);
            in += pixelBytes;
            out += pixels * pixelBytes;
        } else {
            const size_t available = (inputSize - in) / pixelBytes;
            const size_t pixels = std::min({count, room, available});
            std::memcpy(output + out, input + in, pixels * pixelBytes);
            in += count * pixelBytes;
            out += pixels * pixelBytes;
        }
        // Once no whole pixel fits, decoding stops instead of consuming more packets.
        if (room == 0)
            break;
    }
    return out;
}

uint64_t TargaRleLargestOutput(uint64_t inputSize, unsigned pixelBytes)
{
    // The packet count is rounded up at the shortest packet length, 1 + pixelBytes. For example, 8
    // bytes of 3-byte pixels give (8 + 3) / 4 = 2 packets, bounded by 2 x 128 x 3 = 768 bytes.
    const uint64_t packets = (inputSize + pixelBytes) / (1 + pixelBytes);
    return packets * kLongestPacket * pixelBytes;
}

}  // namespace pixio
