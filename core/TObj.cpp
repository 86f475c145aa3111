#include "TObj.h"

// Defined here so that the virtual table lives in the library.
TObj::~TObj() = default;
