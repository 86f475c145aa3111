#pragma once
// The headerless video frames (raw and YUV files) present their pixels as
// 8-bit, pixel-interleaved B, G, R, A, top row first.
#include "ImageTypes.h"

namespace pixio {

inline TIMAGEINFO VideoFrameInfo(unsigned width, unsigned height, TFILEFORMAT format)
{
    return {width, height, 8, format, IM_PIXEL, OR_TOPLEFT, CM_BGRA};
}

}  // namespace pixio
