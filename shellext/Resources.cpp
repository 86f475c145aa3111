#include "Resources.h"

#include <cstring>

namespace seqmenu {
namespace {

// One hexadecimal digit a pixel, a palette index.
constexpr const char* kFilmStrip[13] = {
    "0000000000000",
    "1111111111111",
    "1212121212121",
    "1111111111111",
    "1344413555131",
    "1344413555131",
    "1344413555131",
    "1344413555131",
    "1111111111111",
    "1212121212121",
    "1111111111111",
    "0000000000000",
    "0000000000000",
};

platform::objects::MenuBitmap MakeFilmStrip()
{
    platform::objects::MenuBitmap bitmap;
    bitmap.width = 13;
    bitmap.height = 13;
    // 0 white (the menu's background), 1 black film, 2 silver sprocket
    // holes, 3 grey and 4 blue and 5 orange pictures; the other ten colours
    // fill the 16-colour palette.
    bitmap.palette = {0xFFFFFF, 0x000000, 0xC0C0C0, 0x808080, 0x0000FF, 0xFF8000, 0x800000, 0x008000,
                      0x808000, 0x000080, 0x800080, 0x008080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x00FFFF};
    for (const char* row : kFilmStrip)
        for (size_t x = 0; x < std::strlen(row); ++x)
            bitmap.pixels.push_back(static_cast<uint8_t>(row[x] - '0'));
    return bitmap;
}

}  // namespace

const platform::objects::MenuBitmap& MenuBitmapResource()
{
    static const platform::objects::MenuBitmap bitmap = MakeFilmStrip();
    return bitmap;
}

}  // namespace seqmenu
