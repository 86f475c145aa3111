#pragma once
// The frame source: picks the image class for a frame's file and prepares
// each frame for the movie, as 32-bit B, G, R, A rows, top row first, at the
// movie width.
#include "TImage.h"

#include <memory>
#include <string>

class FrameSource {
public:
    // A new image object of the class the file's extension (else its first
    // four bytes) selects; null when the format is unknown.
    static std::unique_ptr<TImage> OpenFrame(const std::string& path);

    // Reads the whole file display-ready, scales it to width (height by the
    // aspect ratio) and brings bottom-first rows to the top. False at the
    // first step that fails.
    static bool PrepareFrame(TImage& image, const std::string& path, unsigned width);

    // Why a frame could not be used, as the user can act on it: the file is
    // missing, a folder, empty, of no known format (no image object) or not
    // readable as its format, with the reason the image object gave.
    static std::string FailureReason(const std::string& path, const TImage* image);
};
