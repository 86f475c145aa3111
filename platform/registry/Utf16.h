#pragma once
// Conversions between UTF-8 text and the UTF-16LE bytes that hive files
// exported on the desktop platform use (the whole file, and hex(1)/hex(2)
// string values).
#include <optional>
#include <string>
#include <string_view>

namespace platform::registry {

// Decodes UTF-16LE bytes. Unpaired surrogates and an odd final byte become
// U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);

// Encodes UTF-8 text as UTF-16LE bytes; nothing when the text is not valid
// UTF-8.
std::optional<std::string> Utf8ToUtf16Le(std::string_view text);

}  // namespace platform::registry
