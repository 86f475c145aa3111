#pragma once
// TNPoint: an integer point, a plain value (x, y); the default is (0, 0).
#include "CoreKitExport.h"

class COREKIT_API TNPoint {
public:
    TNPoint();
    TNPoint(int x, int y);

    // All members exactly equal.
    bool operator==(const TNPoint& other) const;
    bool operator!=(const TNPoint& other) const;

    int x;
    int y;
};
