/*
 * Holds the three system profiles as a constant table, finds one by identifier with a linear
 * search, and builds the media type an input proposes before the caller sets its own. Each profile
 * lists its audio input first and its video input second, and only a video input gets a full
 * format block.
 */
#include "SystemProfiles.h"

namespace platform::mediawriter {
namespace {

constexpr StreamDescription kAudioInput{WMMEDIATYPE_Audio};

constexpr StreamDescription VideoStream(uint32_t bitRate, int32_t width, int32_t height, int64_t averageTimePerFrame)
{
    return {WMMEDIATYPE_Video, bitRate, width, height, averageTimePerFrame};
}

// Frame periods count time units per frame: a fifteenth and a thirtieth of a second for the first
// two, and 1001/30000 of a second, about 29.97 frames a second, for the NTSC profile.
constexpr std::array<SystemProfile, 3> kSystemProfiles{{
    {WMProfile_V80_56Video, {kAudioInput, VideoStream(56'000, 176, 144, kTimeUnitsPerSecond / 15)}},
    {WMProfile_V80_384Video, {kAudioInput, VideoStream(384'000, 320, 240, kTimeUnitsPerSecond / 30)}},
    {WMProfile_V80_1400NTSCVideo, {kAudioInput, VideoStream(1'400'000, 640, 480, kTimeUnitsPerSecond * 1001 / 30'000)}},
}};

}  // namespace

const SystemProfile* FindSystemProfile(const Guid& id)
{
    for (const SystemProfile& profile : kSystemProfiles)
        if (profile.id == id)
            return &profile;
    return nullptr;
}

MediaType DefaultInputType(const StreamDescription& input)
{
    MediaType type;
    type.majortype = input.majortype;
    // An audio input keeps only its major type; its subtype and format stay unset.
    if (input.majortype != WMMEDIATYPE_Video)
        return type;
    type.subtype = WMMEDIASUBTYPE_RGB32;
    type.formattype = WMFORMAT_VideoInfo;
    type.formatSize = kVideoInfoHeaderSize;
    VideoInfoHeader& info = type.videoInfo;
    info.source = {0, 0, input.width, input.height};
    info.target = info.source;
    info.bitRate = input.bitRate;
    info.averageTimePerFrame = input.averageTimePerFrame;
    info.bitmapHeader.width = input.width;
    info.bitmapHeader.height = input.height;
    info.bitmapHeader.bitCount = 32;
    // Four bytes a pixel and 32-bit rows need no padding, so 320 x 240 gives 307,200 bytes; the
    // positive height marks bottom-up rows.
    info.bitmapHeader.sizeImage = static_cast<uint32_t>(input.width * input.height * 4);
    return type;
}

}  // namespace platform::mediawriter
