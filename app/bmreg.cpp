/*
 * Holds the program's settings: the constructor sets every default, Load replaces each value found
 * under the key with a converted and range-checked one, and SaveParameters writes back only the
 * five rendering parameters as text. Values are always read as text, whatever type the store
 * holds, and converted with locale-independent parsers.
 */
#include "bmreg.h"

#include "InstallPath.h"
#include "Registry.h"
#include "ScriptLine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <charconv>
#include <optional>
#include <vector>

namespace reg = platform::registry;

namespace {

// The value's text, whatever its type; nothing when it is absent or cannot
// be read (the caller's default then applies).
std::optional<std::string> ReadText(const reg::RegistryKey& key, const char* name)
{
    // The size is asked for first; the buffer gets one extra zeroed byte, so the text ends in a
    // NUL even when the stored value has none.
    size_t size = 0;
    if (key.QueryValueSize(name, size) != reg::Status::Success)
        return std::nullopt;
    std::vector<char> buffer(size + 1, '\0');
    if (key.QueryValue(name, buffer.data(), size) != reg::Status::Success)
        return std::nullopt;
    return std::string(buffer.data());
}

// The standard floating conversion, independent of the process's locale:
// leading blanks, an optional sign, the longest number that follows; 0 when
// there is none.
float ParseFloat(const std::string& text)
{
    // from_chars accepts neither leading blanks nor '+', so both are skipped here; "  +29.97"
    // gives 29.97 and "fast" gives 0.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    float value = 0;
    auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0f;
}

bool IsProxyWidth(int width)
{
    return width == 512 || width == 1024 || width == 2048;
}

}  // namespace

bmreg::bmreg()
    : lastdir("."), bgdcolor(0), txtcolor(0xFFFFFF), framerate(24.0f), savelastscript(1), lastscript("MyLastClip"),
      proxywidth(0), movietype(0), quality(0), moviewidth(0)
{
}

bool bmreg::Load()
{
    reg::RegistryKey key;
    // Create opens an existing key or makes it; if that fails, a read-only open is tried, and when
    // both fail every default stays and Load still succeeds.
    if (key.Create(reg::Hive::CurrentUser, kStrobixKey) != reg::Status::Success &&
        key.Open(reg::Hive::CurrentUser, kStrobixKey, reg::Access::Read) != reg::Status::Success)
        return true;
    if (auto text = ReadText(key, "lastdir"))
        lastdir = *text;
    if (auto text = ReadText(key, "bgdcolor"))
        bgdcolor = ParseInteger(*text);
    if (auto text = ReadText(key, "txtcolor"))
        txtcolor = ParseInteger(*text);
    if (auto text = ReadText(key, "framerate"))
        framerate = ParseFloat(*text);
    if (auto text = ReadText(key, "savelastscript"))
        savelastscript = ParseInteger(*text);
    if (auto text = ReadText(key, "lastscript"))
        lastscript = *text;
    if (auto text = ReadText(key, "proxywidth"))
        proxywidth = ParseInteger(*text);
    // Runs even when the value is absent, which leaves the default 0 untouched.
    if (!IsProxyWidth(proxywidth))
        proxywidth = 0;
    if (auto text = ReadText(key, "movietype"))
        movietype = ParseInteger(*text) == 1 ? 1 : 0;
    if (auto text = ReadText(key, "quality"))
        quality = std::clamp(ParseInteger(*text), 0, 2);
    if (auto text = ReadText(key, "moviewidth"))
        moviewidth = static_cast<unsigned>(std::max(ParseInteger(*text), 0));
    if (auto text = ReadText(key, "moviefolder"))
        moviefolder = *text;
    return true;
}

bool bmreg::SaveParameters() const
{
    reg::RegistryKey key;
    if (key.Create(reg::Hive::CurrentUser, kStrobixKey) != reg::Status::Success)
        return false;
    char rate[32];
    // %g writes 24 as "24" and 29.97 as "29.97", keeping six significant digits.
    std::snprintf(rate, sizeof rate, "%g", static_cast<double>(framerate));
    const std::pair<const char*, std::string> values[] = {
        {"framerate", rate},
        {"movietype", std::to_string(movietype)},
        {"quality", std::to_string(quality)},
        {"moviewidth", std::to_string(moviewidth)},
        {"moviefolder", moviefolder},
    };
    bool saved = true;
    for (const auto& [name, text] : values)
        saved = key.SetString(name, text) == reg::Status::Success && saved;
    return saved;
}
