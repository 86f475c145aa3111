#pragma once
// Capability table of the media-writer layer: the system profiles the profile
// manager can load, each with its inputs in order. Every profile declares an
// audio input before its video input, so callers must search for the video
// one.
#include <array>

#include "MediaWriterTypes.h"

namespace platform::mediawriter {

constexpr Guid WMProfile_V80_56Video{0x254E8A96, 0x2612, 0x405C, {0x80, 0x39, 0xF0, 0xBF, 0x72, 0x5C, 0xED, 0x7D}};
constexpr Guid WMProfile_V80_384Video{0x29B00C2B, 0x09A9, 0x48BD, {0xAD, 0x09, 0xCD, 0xAE, 0x11, 0x7D, 0x1D, 0xA7}};
constexpr Guid WMProfile_V80_1400NTSCVideo{0x931D1BEE, 0x617A, 0x4BCD, {0x99, 0x05, 0xCC, 0xD0, 0x78, 0x66, 0x83, 0xEE}};

// One input of a profile. Video inputs carry the stream's target bit rate and
// the frame size and rate their default input type proposes; audio inputs
// are declared only (this writer takes no audio samples).
struct StreamDescription {
    Guid majortype;
    uint32_t bitRate = 0;
    int32_t width = 0;
    int32_t height = 0;
    int64_t averageTimePerFrame = 0;
};

struct SystemProfile {
    Guid id;
    std::array<StreamDescription, 2> inputs;
};

// Null for an identifier that names no system profile.
const SystemProfile* FindSystemProfile(const Guid& id);

// The media type an input starts with before the caller sets one: for video,
// uncompressed 32-bit rows, bottom row first, at the profile's frame size.
MediaType DefaultInputType(const StreamDescription& input);

}  // namespace platform::mediawriter
