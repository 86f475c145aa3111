#pragma once
// What start-up hands to the render window: the accepted parameters, the
// frame bitmap's header and the ordered frame list.
#include "DibSection.h"
#include "FrameList.h"

#include <string>

struct RenderJob {
    enum Quality { kNormal = 0, kLow = 1, kHigh = 2 };
    enum OutputFormat { kQuickTime = 0, kWindowsMedia = 1 };

    float frameRate = 24.0f;
    int quality = kNormal;
    std::string movieFileName;
    int outputFormat = kQuickTime;
    unsigned movieWidth = 0;
    // 32 bits per pixel, uncompressed, movie width; the height is set from
    // the first frame.
    platform::bitmap::BitmapInfoHeader frameHeader;
    FrameList frames;
    // Without a person to ask: a frame that fails ends the render (true) or
    // is skipped with a warning (false).
    bool stopOnError = false;
    // A frame that is skipped leaves the previous frame on screen for its
    // time (true) or is left out of the movie (false).
    bool holdMissing = false;
    // Threads the render uses: 1 reads each frame when it is written, more
    // read frames ahead on the others.
    unsigned threads = 1;
};
