#pragma once
// Root class of the library's object types: a virtual destructor and no
// data. Copying and assignment do nothing.
#include "CoreKitExport.h"

class COREKIT_API TObj {
public:
    TObj() = default;
    TObj(const TObj&) {}
    TObj& operator=(const TObj&) { return *this; }
    virtual ~TObj();
};
