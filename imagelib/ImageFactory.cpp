/*
 * Turns a format code into a newly allocated object of the matching image class. The switch names
 * each class once and gives null for any other code.
 */
#include "ImageFactory.h"

#include <new>

#include "TBMPImage.h"
#include "TCINImage.h"
#include "TDPXImage.h"
#include "TJP2Image.h"
#include "TJPGImage.h"
#include "TRAWImage.h"
#include "TSGIImage.h"
#include "TTGAImage.h"
#include "TTIFImage.h"
#include "TYUVImage.h"

namespace pixio {

TImage* CreateImage(int code)
{
    // One case per format class.
    switch (code) {
    case FF_TARGA:
        // Nothrow new yields null instead of throwing when memory runs out, so callers test one
        // result for both kinds of failure.
        return new (std::nothrow) TTGAImage;
    case FF_BMP:
        return new (std::nothrow) TBMPImage;
    case FF_SGI:
        return new (std::nothrow) TSGIImage;
    case FF_RAW:
        return new (std::nothrow) TRAWImage;
    case FF_YUV:
        return new (std::nothrow) TYUVImage;
    case FF_CINEON:
        return new (std::nothrow) TCINImage;
    case FF_DPX:
        return new (std::nothrow) TDPXImage;
    case FF_TIFF:
        return new (std::nothrow) TTIFImage;
    case FF_JPEG:
        return new (std::nothrow) TJPGImage;
    case FF_JPEG2000:
        return new (std::nothrow) TJP2Image;
    default:
        return nullptr;
    }
}

}  // namespace pixio
