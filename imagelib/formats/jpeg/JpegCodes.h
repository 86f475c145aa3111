#pragma once
// The numbers exchanged between TJPGImage and the JPEG codec: colour space
// codes, sampling classes and result codes (0 success, negative failures).

enum JCOLOR {
    JC_UNKNOWN = 0,
    JC_GRAY = 1,
    JC_RGB = 2,
    JC_BGR = 3,
    JC_YCBCR = 4,
    JC_CMYK = 5,
    JC_YCCK = 6,
};

// 0: every component 1 x 1 (MCU 8 x 8); 1: the first (and fourth) component
// 2 x 1, the others 1 x 1 (MCU 16 x 8); 2: the first (and fourth) 2 x 2, the
// others 1 x 1 (MCU 16 x 16); 3: anything else.
enum JSS {
    JS_444 = 0,
    JS_422 = 1,
    JS_420 = 2,
    JS_OTHER = 3,
};

enum JERRCODE {
    JPEG_OK = 0,
    JPEG_NOT_SUPPORTED = -1,     // a coding process, precision or layout this codec lacks
    JPEG_INTERNAL_ERROR = -2,    // a block primitive failed: corrupt data, missing tables
    JPEG_BUFF_TOO_SMALL = -3,    // the encoder's output does not fit its buffer
    JPEG_BAD_FRAME_SEGMENT = -7, // frame header or marker layout
    JPEG_BAD_COMPONENT = -9,     // component or scan parameters
    JPEG_BAD_PARAMETERS = -10,   // caller's source, destination or parameters
};
