#pragma once
// TFSize: a floating-point size, a plain value (cx, cy); the default is
// (0, 0). Comparison is exact.
#include "CoreKitExport.h"

class COREKIT_API TFSize {
public:
    TFSize();
    TFSize(float cx, float cy);

    // All members exactly equal.
    bool operator==(const TFSize& other) const;
    bool operator!=(const TFSize& other) const;

    float cx;
    float cy;
};
