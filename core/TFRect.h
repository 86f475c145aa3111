#pragma once
// TFRect: a floating-point rectangle, a plain value. The members are stored
// top first, but the four-value constructor takes (left, top, right,
// bottom), by default (0, 0, 1, 1). Either vertical order is allowed: top
// may lie above or below bottom. Comparison is exact.
#include "CoreKitExport.h"
#include "TFPoint.h"

class COREKIT_API TFRect {
public:
    TFRect(float left = 0, float top = 0, float right = 1, float bottom = 1);
    // A copy of *other; a null pointer gives the default (0, 0, 1, 1).
    explicit TFRect(const TFRect* other);

    // right - left.
    float Width() const;
    // The absolute value of top - bottom.
    float Height() const;
    // left < x < right and y strictly between top and bottom, in whichever
    // order they lie: points on an edge are outside.
    bool IsInRect(const TFPoint& point) const;
    // Subtracts: left and right -= dx, top and bottom -= dy.
    void OffsetRect(const TFPoint& delta);
    void OffsetRect(float dx, float dy);

    // All members exactly equal.
    bool operator==(const TFRect& other) const;
    bool operator!=(const TFRect& other) const;

    float top;
    float left;
    float bottom;
    float right;
};
