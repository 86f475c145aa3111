#pragma once
// TFPoint: a floating-point point, a plain value (x, y); the default is
// (0, 0). Comparison is exact.
#include "CoreKitExport.h"

class COREKIT_API TFPoint {
public:
    TFPoint();
    TFPoint(float x, float y);

    // All members exactly equal.
    bool operator==(const TFPoint& other) const;
    bool operator!=(const TFPoint& other) const;

    float x;
    float y;
};
