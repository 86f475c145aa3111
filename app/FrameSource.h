#pragma once
// The frame source: picks the image class for a frame's file and prepares
// each frame for the movie, as 32-bit B, G, R, A rows at the movie width,
// handed on top row first.
#include "TImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class FrameSource {
public:
    // A new image object of the class the file's extension (else its first
    // four bytes) selects; null when the format is unknown.
    static std::unique_ptr<TImage> OpenFrame(const std::string& path);

    // Reads the whole file display-ready and scales it to width (height by
    // the aspect ratio). The rows stay in the order the reader gave them:
    // CopyTopFirst turns bottom-first ones on its way. False at the first
    // step that fails.
    static bool PrepareFrame(TImage& image, const std::string& path, unsigned width);

    // Whether the prepared frame's rows run from the bottom row up.
    static bool IsBottomFirst(const TImage& image);

    // Copies the prepared frame's rows into out, top row first, until its
    // rows or capacity bytes run out; returns the bytes written. Reversing
    // bottom-first rows here costs nothing beside the copy itself.
    static size_t CopyTopFirst(const TImage& image, uint8_t* out, size_t capacity);

    // Why a frame could not be used, as the user can act on it: the file is
    // missing, a folder, empty, of no known format (no image object) or not
    // readable as its format, with the reason the image object gave.
    static std::string FailureReason(const std::string& path, const TImage* image);
};
