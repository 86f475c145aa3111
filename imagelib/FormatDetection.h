#pragma once
// Which image class reads a frame: by the file-name extension first, then by
// the first four bytes of the file. The codes are the TFILEFORMAT values
// (0 unknown). The renderer's frame source and the pixio tool both use these.
#include <cstdint>

#include "PixioExport.h"

namespace pixio {

// Code from the text after the last '.' of the path; yuvFlag becomes 1 for
// the "yuy2" extension and 0 otherwise.
PIXIO_API int DetectFormatByExtension(const char* path, int& yuvFlag);
// Code from the first four bytes of a file.
PIXIO_API int DetectFormatByMagic(const uint8_t bytes[4]);
// Extension first; when it says nothing, the first four bytes of the file.
PIXIO_API int DetectFormat(const char* path, int& yuvFlag);
// The name people know the format of a code by ("DPX", "Targa"); "unknown"
// for 0 and codes out of range.
PIXIO_API const char* FormatName(int code);

}  // namespace pixio
