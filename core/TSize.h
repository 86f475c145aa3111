#pragma once
// TSize: an integer size, a plain value (cx, cy); the default is (0, 0).
#include "CoreKitExport.h"

class COREKIT_API TSize {
public:
    TSize();
    TSize(int cx, int cy);

    // All members exactly equal.
    bool operator==(const TSize& other) const;
    bool operator!=(const TSize& other) const;

    int cx;
    int cy;
};
