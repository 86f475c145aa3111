#pragma once
// The description record of an image and the enumerations of its fields.
// Every field is 32 bits wide so that the record is 28 bytes and can be
// copied as a block.
#include <cstdint>

#include "PixioExport.h"

// Format an image object belongs to; the same numbering as the format codes
// of the frame detection.
enum TFILEFORMAT : int32_t {
    FF_NONE = 0,
    FF_SGI = 1,
    FF_CINEON = 2,
    FF_DPX = 3,
    FF_BMP = 4,
    FF_TIFF = 5,
    FF_JPEG = 6,
    FF_TARGA = 7,
    FF_YUV = 8,
    FF_JPEG2000 = 9,
    FF_RAW = 10,
};

// How the channels are arranged in the buffer.
enum TINTLMODE : int32_t {
    IM_NONE = 0,    // not set: an image in this state is not valid
    IM_PLANAR = 1,  // one plane per channel, planes in colour-model order
    IM_PIXEL = 2,   // the samples of one pixel stand together
};

// Order of rows and of pixels in a row, as held in the buffer.
enum TORIENTATION : int32_t {
    OR_TOPLEFT = 0,      // top row first, left to right
    OR_BOTTOMLEFT = 1,   // bottom row first, left to right
    OR_TOPRIGHT = 2,     // top row first, right to left
    OR_BOTTOMRIGHT = 3,  // bottom row first, right to left
};

// Channels and their order in memory, first to last.
enum TCOLORMODEL : int32_t {
    CM_NONE = 0,
    CM_GRAY = 1,
    CM_RGB = 2,
    CM_RGBA = 3,
    CM_ARGB = 4,
    CM_BGR = 5,
    CM_ABGR = 6,
    CM_BGRA = 7,
    CM_OTHER3 = 8,  // a three-channel model that no conversion accepts
};

// Resampling filter of TImage::Resize; only nearest neighbour exists.
enum TFILTER : int32_t {
    FILTER_NEAREST = 0,
};

// Byte order of a 4:2:2 pixel pair in a YUV frame.
enum TY_YUVTYPE : int32_t {
    YUV_UYVY = 0,  // U, Y0, V, Y1
    YUV_YUY2 = 1,  // Y0, U, Y1, V
};

// A rectangle that stands only in the signature of ReadImage; no format
// accepts one.
struct PIXIO_API TRECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The seven-field description of an image.
struct PIXIO_API TIMAGEINFO {
    uint32_t width;
    uint32_t height;
    uint32_t bitDepth;  // 8 or 16 in a usable image; 10 while Cineon/DPX data is packed
    TFILEFORMAT fileFormat;
    TINTLMODE intlMode;
    TORIENTATION orientation;
    TCOLORMODEL colorModel;

    bool operator==(const TIMAGEINFO& other) const = default;
};

static_assert(sizeof(TIMAGEINFO) == 28, "the description record is seven 32-bit fields");
