#pragma once
// TNRect: an integer rectangle, a plain value. The members are stored top
// first, but the four-value constructor takes (left, top, right, bottom).
// Either vertical order is allowed: top may lie above or below bottom.
// A default-constructed TNRect is all zeros.
//
// Width, Height and OffsetRect compute with wrap-around (two's complement)
// arithmetic, so extreme values never overflow into undefined behaviour.
#include "CoreKitExport.h"
#include "TNPoint.h"

class COREKIT_API TNRect {
public:
    TNRect();
    TNRect(int left, int top, int right, int bottom);
    // A copy of *other; a null pointer gives the default (all zeros).
    explicit TNRect(const TNRect* other);

    // right - left.
    int Width() const;
    // The absolute value of top - bottom.
    int Height() const;
    // left < x < right and y strictly between top and bottom, in whichever
    // order they lie: points on an edge are outside.
    bool IsInRect(const TNPoint& point) const;
    // Subtracts: left and right -= dx, top and bottom -= dy.
    void OffsetRect(const TNPoint& delta);
    void OffsetRect(int dx, int dy);

    // All members exactly equal.
    bool operator==(const TNRect& other) const;
    bool operator!=(const TNRect& other) const;

    int top;
    int left;
    int bottom;
    int right;
};
