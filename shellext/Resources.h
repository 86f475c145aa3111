#pragma once
// The extension's fixed data: its identifiers, the registration scripts
// (resources 101 and 102, made at build time from seqmenu.rgs and
// shellext.rgs) and the menu bitmap (resource 129).
#include "ComTypes.h"
#include "MenuModel.h"

namespace seqmenu {

inline constexpr platform::objects::CLSID CLSID_shellext = {
    0xE06C2753, 0xFA28, 0x4D49, {0x88, 0xB2, 0x76, 0xB5, 0x88, 0x3F, 0xFA, 0xEB}};
inline constexpr const char* kAppId = "{1E43A257-A7A8-4A99-9938-2BD0532D02B4}";

// Script 101: the application identifier. Script 102: the class and its
// menu handlers for folders and the 29 image extensions.
extern const char* const kAppIdScript;
extern const char* const kClassScript;

// 13 x 13 pixels, 16 colours: a strip of film.
const platform::objects::MenuBitmap& MenuBitmapResource();

}  // namespace seqmenu
