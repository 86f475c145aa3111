#pragma once
// Reads a hive file in the registry editor's export syntax:
//
//   Windows Registry Editor Version 5.00      (or REGEDIT4)
//   ; comment
//   [HKEY_CURRENT_USER\SOFTWARE\Quorvella\Strobix]
//   "name"="text with \\ and \" escaped"
//   @="the key's default value"
//   "count"=dword:0000001e
//   "blob"=hex:01,02,ff
//   "wide"=hex(2):41,00,00,00            (hex(N): a value of type N; long
//                                         lists continue after a trailing \)
//   "gone"=-                             (removes the value read so far)
//   [-HKEY_CURRENT_USER\SOFTWARE\Old]    (removes that key and its subkeys)
//
// The file may be UTF-8 (with or without a byte-order mark) or UTF-16LE with
// its byte-order mark, as exported on the desktop platform. A file that is
// empty or blank is an empty hive. Anything else that does not follow the
// syntax makes the whole file unreadable: no guessing at half a hive.
#include "HiveDocument.h"

#include <optional>
#include <string_view>

namespace platform::registry {

class HiveParser {
public:
    // The document, or nothing when the bytes are not a hive file.
    static std::optional<HiveDocument> Parse(std::string_view bytes);
};

}  // namespace platform::registry
