/*
 * Holds a hive's keys in a vector in file order, with a map from lower-case path to position for
 * lookups. Adding a key also adds lines for missing ancestors, and removing keys rebuilds the map
 * because positions shift. Values are matched without regard to case among a key's entries, next
 * to comment lines that Serialize writes back in place. Strings are kept as quoted text, or as hex
 * bytes in single-byte or UTF-16LE form chosen by regedit4, and ValueData undoes that encoding.
 */
#include "HiveDocument.h"

#include "Utf16.h"

#include <algorithm>
#include <cstdio>

namespace platform::registry {
namespace {

// Only ASCII letters fold, so other bytes, such as those of UTF-8, must match exactly.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBelow(std::string_view path, std::string_view ancestor)
{
    // A backslash must follow the prefix: "A\B\C" is below "A\B" but "A\BC" is not, and a path is
    // never below itself.
    return path.size() > ancestor.size() && path[ancestor.size()] == '\\'
        && EqualsNoCase(path.substr(0, ancestor.size()), ancestor);
}

std::string LowerCopy(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

bool NeedsHexForm(std::string_view text)
{
    // The explicit length of 3 puts the NUL into the set; the literal alone would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        // A backslash or a double quote gets a backslash in front, so a"b becomes "a\"b".
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string HexList(std::string_view bytes)
{
    std::string out;
    char digits[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Two lower-case digits per byte, joined by commas with none at the end: bytes 01 FF
        // become "01,ff".
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[i]));
        if (i > 0)
            out += ',';
        out += digits;
    }
    return out;
}

std::string DataText(const HiveValue& value)
{
    if (value.quoted)
        return Quote(value.bytes);
    if (value.type == kTypeDword && value.bytes.size() == 4) {
        uint32_t number = 0;
        // The bytes are little-endian, read from the last down: 78 56 34 12 gives 12345678. A
        // dword without exactly four bytes falls through to hex(4).
        for (int i = 3; i >= 0; --i)
            number = number << 8 | static_cast<unsigned char>(value.bytes[i]);
        char text[16];
        std::snprintf(text, sizeof text, "%08x", number);
        return std::string("dword:") + text;
    }
    if (value.type == kTypeBinary)
        return "hex:" + HexList(value.bytes);
    char prefix[24];
    // The type is written in hex: a multi-string, type 7, gives "hex(7):".
    std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
    return prefix + HexList(value.bytes);
}

std::string ValueLine(const HiveValue& value)
{
    return (value.name.empty() ? std::string("@") : Quote(value.name)) + "=" + DataText(value);
}

// Strips the one terminator a stored string carries, if it has one.
std::string WithoutTerminator(std::string text, size_t unit)
{
    // Drops the last unit bytes only when all of them are NUL. "ab\0" with unit 1 gives "ab", and
    // text shorter than unit is returned unchanged.
    if (text.size() >= unit && text.find_first_not_of('\0', text.size() - unit) == std::string::npos)
        text.resize(text.size() - unit);
    return text;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool HiveDocument::KeyExists(std::string_view path) const
{
    // A path without a backslash is a root and always exists; otherwise the key needs a line of
    // its own or a key below it.
    return path.find('\\') == std::string_view::npos || FindKey(path) || HasSubKeys(path);
}

bool HiveDocument::HasSubKeys(std::string_view path) const
{
    // Scans every key, since the map holds only exact paths.
    return std::any_of(keys.begin(), keys.end(), [&](const HiveKey& key) { return IsBelow(key.path, path); });
}

HiveKey* HiveDocument::FindKey(std::string_view path)
{
    // The returned pointer points into keys and becomes invalid when AddKey grows the vector or a
    // removal shifts it.
    auto found = keyIndex.find(LowerCopy(path));
    return found == keyIndex.end() ? nullptr : &keys[found->second];
}

const HiveKey* HiveDocument::FindKey(std::string_view path) const
{
    return const_cast<HiveDocument*>(this)->FindKey(path);
}

HiveKey& HiveDocument::CreateKey(std::string_view path)
{
    const size_t rootEnd = path.find('\\');
    if (rootEnd != std::string_view::npos)
        for (size_t end = path.find('\\', rootEnd + 1); end != std::string_view::npos; end = path.find('\\', end + 1))
            if (!KeyExists(path.substr(0, end)))
                AddKey(path.substr(0, end));
    return AddKey(path);
}

HiveKey& HiveDocument::AddKey(std::string_view path)
{
    // A path that differs only in case returns the existing key rather than a duplicate.
    if (HiveKey* key = FindKey(path))
        return *key;
    // The map entry takes keys.size(), the position the new key is about to occupy.
    keyIndex.emplace(LowerCopy(path), keys.size());
    return keys.emplace_back(HiveKey{std::string(path), {}});
}

void HiveDocument::RemoveKey(std::string_view path)
{
    std::erase_if(keys, [&](const HiveKey& key) { return EqualsNoCase(key.path, path); });
    // Erasing shifts later keys down, so the map must be rebuilt or it would point at the wrong
    // keys.
    Reindex();
}

void HiveDocument::RemoveTree(std::string_view path)
{
    std::erase_if(keys, [&](const HiveKey& key) { return EqualsNoCase(key.path, path) || IsBelow(key.path, path); });
    Reindex();
}

void HiveDocument::Reindex()
{
    keyIndex.clear();
    for (size_t i = 0; i < keys.size(); ++i)
        keyIndex.emplace(LowerCopy(keys[i].path), i);
}

const HiveValue* HiveDocument::FindValue(const HiveKey& key, std::string_view name)
{
    // Returns the first match in file order; comment entries are skipped.
    for (const HiveEntry& entry : key.entries) {
        const HiveValue* value = std::get_if<HiveValue>(&entry);
        if (value && EqualsNoCase(value->name, name))
            return value;
    }
    return nullptr;
}

void HiveDocument::SetValue(HiveKey& key, HiveValue value)
{
    if (HiveValue* existing = const_cast<HiveValue*>(FindValue(key, value.name))) {
        // Replacing in place keeps the value's position among the comments and other values.
        value.name = existing->name;  // the spelling first stored stays
        *existing = std::move(value);
        return;
    }
    key.entries.emplace_back(std::move(value));
}

bool HiveDocument::RemoveValue(HiveKey& key, std::string_view name)
{
    // Removes every value whose name matches, and reports whether any was removed.
    return std::erase_if(key.entries, [&](const HiveEntry& entry) {
        const HiveValue* value = std::get_if<HiveValue>(&entry);
        return value && EqualsNoCase(value->name, name);
    }) > 0;
}

std::string HiveDocument::ValueData(const HiveValue& value) const
{
    const bool isString = value.type == kTypeString || value.type == kTypeExpandString;
    // Quoted text and non-string types are returned as stored; only hex-form strings are decoded.
    if (value.quoted || !isString)
        return value.bytes;
    if (regedit4)
        return WithoutTerminator(value.bytes, 1);
    return Utf16LeToUtf8(WithoutTerminator(value.bytes, 2));
}

std::optional<HiveValue> HiveDocument::MakeString(std::string_view name, std::string_view text) const
{
    // Text without CR, LF or NUL stays quoted. Otherwise a REGEDIT4 file stores the bytes plus one
    // NUL, and a Unicode file stores UTF-16LE plus a two-byte NUL.
    if (!NeedsHexForm(text))
        return HiveValue{std::string(name), kTypeString, true, std::string(text)};
    if (regedit4)
        return HiveValue{std::string(name), kTypeString, false, std::string(text) + '\0'};
    std::optional<std::string> wide = Utf8ToUtf16Le(text);
    if (!wide)
        return std::nullopt;
    return HiveValue{std::string(name), kTypeString, false, *wide + std::string(2, '\0')};
}

std::optional<HiveValue> HiveDocument::MakeMultiString(std::string_view name,
                                                       const std::vector<std::string>& texts) const
{
    // The terminator is one byte wide in REGEDIT4 files and two in Unicode files. In a REGEDIT4
    // file {"a","b"} gives a, NUL, b, NUL, NUL, and an empty list gives a single NUL.
    const std::string nul(regedit4 ? 1 : 2, '\0');
    std::string bytes;
    for (const std::string& text : texts) {
        if (regedit4) {
            bytes += text;
        } else {
            std::optional<std::string> wide = Utf8ToUtf16Le(text);
            if (!wide)
                return std::nullopt;
            bytes += *wide;
        }
        bytes += nul;
    }
    return HiveValue{std::string(name), kTypeMultiString, false, bytes + nul};
}

// The layout the registry editor exports: header, blank line, then each key
// line with its values and a blank line after them.
std::string HiveDocument::Serialize() const
{
    // Prelude comments follow the header's blank line and come before the first key.
    std::string out = regedit4 ? "REGEDIT4\n\n" : "Windows Registry Editor Version 5.00\n\n";
    for (const HiveComment& comment : prelude)
        out += comment.line + '\n';
    for (const HiveKey& key : keys) {
        out += "[" + key.path + "]\n";
        for (const HiveEntry& entry : key.entries) {
            const HiveValue* value = std::get_if<HiveValue>(&entry);
            // Comment entries are written verbatim, where they stood among the values.
            out += (value ? ValueLine(*value) : std::get<HiveComment>(entry).line) + '\n';
        }
        // Writes the blank line that ends each key's block.
        out += '\n';
    }
    return out;
}

}  // namespace platform::registry
