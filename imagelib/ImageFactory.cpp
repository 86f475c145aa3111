#include "ImageFactory.h"

#include <new>

#include "TTGAImage.h"

namespace pixio {

TImage* CreateImage(int code)
{
    // One case per format class.
    switch (code) {
    case FF_TARGA:
        return new (std::nothrow) TTGAImage;
    default:
        return nullptr;
    }
}

}  // namespace pixio
