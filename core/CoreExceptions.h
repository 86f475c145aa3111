#pragma once
// The library's exception classes: empty, without a base class, thrown and
// caught by value. Only OutOfBoundary is thrown by corekit itself (by
// TString::operator[]); the others are offered to users of the library.
// They are exported so that their type information is one and the same on
// both sides of the library boundary, which a catch clause relies on.
#include "CoreKitExport.h"

class COREKIT_API Underflow {};
class COREKIT_API Overflow {};
class COREKIT_API OutOfMemory {};
class COREKIT_API BadIterator {};
class COREKIT_API OutOfBoundary {};
class COREKIT_API InvalidArg {};
