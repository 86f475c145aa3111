#pragma once
// Media-writer layer: the values that pass between the caller and the
// profile manager and writer: result codes, identifiers, media types and the
// video format block that describes an uncompressed RGB input.
#include <cstdint>

#include "DibSection.h"

namespace platform::mediawriter {

// Result of every operation: negative is a failure.
using HResult = int32_t;
constexpr HResult S_OK = 0;
constexpr HResult E_FAIL = static_cast<HResult>(0x80004005u);
constexpr HResult E_INVALIDARG = static_cast<HResult>(0x80070057u);
constexpr HResult E_UNEXPECTED = static_cast<HResult>(0x8000FFFFu);
constexpr HResult E_OUTOFMEMORY = static_cast<HResult>(0x8007000Eu);

constexpr bool Failed(HResult result)
{
    return result < 0;
}

// A system error of the output file (an errno value) as a failure result of
// a facility of its own, so that the caller can tell the system's reason.
constexpr uint32_t kFacilitySystem = 0x0FE;

constexpr HResult HResultFromSystemError(int error)
{
    return static_cast<HResult>(0x80000000u | (kFacilitySystem << 16) | (static_cast<uint32_t>(error) & 0xFFFFu));
}

// The system error of a result, 0 when it is none.
constexpr int SystemErrorOf(HResult result)
{
    const auto bits = static_cast<uint32_t>(result);
    return Failed(result) && ((bits >> 16) & 0x7FFu) == kFacilitySystem ? static_cast<int>(bits & 0xFFFFu) : 0;
}

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

constexpr Guid kNullGuid{};

// Media major types.
constexpr Guid WMMEDIATYPE_Video{0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr Guid WMMEDIATYPE_Audio{0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Uncompressed RGB subtypes, by bits per pixel.
constexpr Guid WMMEDIASUBTYPE_RGB8{0xE436EB7A, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid WMMEDIASUBTYPE_RGB555{0xE436EB7C, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid WMMEDIASUBTYPE_RGB24{0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr Guid WMMEDIASUBTYPE_RGB32{0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

// Format block kinds.
constexpr Guid WMFORMAT_VideoInfo{0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};

// System profile versions.
constexpr uint32_t WMT_VER_8_0 = 0x00080000;
constexpr uint32_t WMT_VER_9_0 = 0x00090000;

// Sample flags: a clean point starts a key frame.
constexpr uint32_t WM_SF_CLEANPOINT = 0x1;

// Sample and frame times count 100-nanosecond units.
constexpr int64_t kTimeUnitsPerSecond = 10'000'000;

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The video format block: rectangles, rates and the bitmap header that
// describes each sample's rows (a positive height means bottom row first).
struct VideoInfoHeader {
    Rect source;
    Rect target;
    uint32_t bitRate = 0;
    uint32_t bitErrorRate = 0;
    int64_t averageTimePerFrame = 0;
    bitmap::BitmapInfoHeader bitmapHeader;
};

// Byte size the format block has in the stored layout; a media type whose
// format is WMFORMAT_VideoInfo must say so.
constexpr uint32_t kVideoInfoHeaderSize = 88;

struct MediaType {
    Guid majortype;
    Guid subtype;
    bool fixedSizeSamples = false;
    bool temporalCompression = false;
    uint32_t sampleSize = 0;
    Guid formattype;
    uint32_t formatSize = 0;
    // Meaningful when formattype is WMFORMAT_VideoInfo.
    VideoInfoHeader videoInfo;
};

}  // namespace platform::mediawriter
