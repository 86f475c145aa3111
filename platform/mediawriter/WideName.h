#pragma once
// File names travel to the writer as UTF-16, as its interface takes them;
// on this platform the program's names are UTF-8 and the file system takes
// UTF-8 bytes. Both conversions are strict: malformed UTF-8 (overlong forms,
// surrogates, values above U+10FFFF, cut sequences) and unpaired surrogates
// are refused, so that a name never changes on its way through.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::mediawriter {

// Converts text and its terminator into out, which holds capacity UTF-16
// units. False when text is malformed or does not fit.
bool MultiByteToWideChar(std::string_view text, char16_t* out, size_t capacity);

// Converts a terminated UTF-16 name to UTF-8; empty when malformed.
std::optional<std::string> WideToMultiByte(const char16_t* name);

}  // namespace platform::mediawriter
