#pragma once
// The factory of image objects: a new object of the class for a format code
// (the TFILEFORMAT values), owned by the caller and destroyed through TImage's
// virtual destructor.
#include "PixioExport.h"
#include "TImage.h"

namespace pixio {

// Null for code 0, for codes whose class the library does not hold, and when
// the object cannot be allocated.
PIXIO_API TImage* CreateImage(int code);

}  // namespace pixio
