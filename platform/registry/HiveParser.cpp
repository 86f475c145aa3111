/*
 * Turns the bytes of a hive file into a HiveDocument. Parse decodes the bytes to UTF-8, splits
 * them into lines and checks the header. LineParser then walks the remaining lines once and
 * applies each comment, key line and value line to the document in file order, so later lines can
 * overwrite or remove what earlier ones set. A single bad line makes Parse return nothing.
 */
#include "HiveParser.h"

#include "Utf16.h"

#include <charconv>
#include <string>
#include <vector>

namespace platform::registry {
namespace {

constexpr std::string_view kUnicodeHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kAnsiHeader = "REGEDIT4";

std::string DecodeText(std::string_view bytes)
{
    // A UTF-16LE byte-order mark switches to converting the rest. A UTF-8 mark is only stripped,
    // and any other bytes are taken as UTF-8 unchanged.
    if (bytes.starts_with("\xFF\xFE"))
        return Utf16LeToUtf8(bytes.substr(2));
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return std::string(bytes);
}

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // Only spaces and tabs are trimmed. For "  a b " first is 2 and the last non-blank is at 4,
    // giving "a b".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // With npos, substr takes the rest of the text as a final line without a newline. A
        // trailing carriage return is dropped so CRLF files split the same way.
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

bool ValidKeyPath(std::string_view path)
{
    // Rejects an empty path, a leading or trailing backslash and two backslashes in a row, each of
    // which would give an empty key name.
    if (path.empty() || path.back() == '\\')
        return false;
    return path.front() != '\\' && path.find("\\\\") == std::string_view::npos;
}

// A quoted string at the start of rest ('"' included); consumes it.
std::optional<std::string> TakeQuoted(std::string_view& rest)
{
    if (!rest.starts_with('"'))
        return std::nullopt;
    std::string text;
    for (size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == '"') {
            rest.remove_prefix(i + 1);
            return text;
        }
        // Only a doubled backslash and a backslash-quote are escapes; any other backslash is kept.
        // A string with no closing quote yields nothing.
        if (rest[i] == '\\' && i + 1 < rest.size() && (rest[i + 1] == '\\' || rest[i + 1] == '"'))
            ++i;
        text += rest[i];
    }
    return std::nullopt;
}

std::optional<uint32_t> HexNumber(std::string_view digits, size_t maxDigits)
{
    uint32_t number = 0;
    // maxDigits bounds the width before conversion: 2 for a byte, 8 for a 32-bit number.
    if (digits.empty() || digits.size() > maxDigits)
        return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    // from_chars must consume every digit, so "1g" fails instead of reading 1.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

// "01,02,ff": bytes written as one or two hex digits, separated by commas.
std::optional<std::string> HexBytes(std::string_view list)
{
    std::string bytes;
    list = Trim(list);
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::optional<uint32_t> byte = HexNumber(Trim(list.substr(0, comma)), 2);
        if (!byte)
            return std::nullopt;
        bytes += static_cast<char>(*byte);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
        // A trailing comma with nothing after it, as in "01,", makes the list invalid. An empty
        // list after "hex:" gives no bytes.
        if (Trim(list).empty())
            return std::nullopt;
    }
    return bytes;
}

// "hex:..." or "hex(N):...". Nothing when data is not of that form.
std::optional<HiveValue> HexValue(std::string_view data)
{
    HiveValue value;
    value.quoted = false;
    value.type = kTypeBinary;
    if (data.starts_with("hex(")) {
        // For "hex(2):41,00" close is 5, so the type digits are "2" and the bytes start after
        // "):".
        const size_t close = data.find("):");
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::optional<uint32_t> type = HexNumber(data.substr(4, close - 4), 8);
        if (!type)
            return std::nullopt;
        value.type = *type;
        data.remove_prefix(close + 2);
    } else if (data.starts_with("hex:")) {
        data.remove_prefix(4);
    } else {
        return std::nullopt;
    }
    std::optional<std::string> bytes = HexBytes(data);
    if (!bytes)
        return std::nullopt;
    value.bytes = std::move(*bytes);
    return value;
}

std::optional<HiveValue> DwordValue(std::string_view data)
{
    const std::optional<uint32_t> number = HexNumber(Trim(data.substr(6)), 8);
    if (!number)
        return std::nullopt;
    HiveValue value;
    value.quoted = false;
    value.type = kTypeDword;
    for (int i = 0; i < 4; ++i)
        value.bytes += static_cast<char>(*number >> (8 * i) & 0xFF);
    return value;
}

// The data after '=': a quoted string, dword or hex form.
std::optional<HiveValue> ValueFromData(std::string_view data)
{
    if (data.starts_with('"')) {
        std::optional<std::string> text = TakeQuoted(data);
        if (!text || !Trim(data).empty())
            return std::nullopt;
        return HiveValue{{}, kTypeString, true, std::move(*text)};
    }
    if (data.starts_with("dword:"))
        return DwordValue(data);
    // Data that starts neither with a quote nor with "dword:" must be a hex form, or the line is
    // invalid.
    return HexValue(data);
}

// Reads the lines of one file into a document, line by line.
class LineParser {
public:
    LineParser(std::vector<std::string_view> lines, HiveDocument& document) : lines(std::move(lines)), document(document) {}

    bool ParseBody(size_t first)
    {
        // TakeLine moves next past every line it joins, so the loop needs no increment of its own.
        for (next = first; next < lines.size();) {
            const std::string line = TakeLine();
            if (!ParseLine(line))
                return false;
        }
        return true;
    }

private:
    // The next line, trimmed, joined with the lines that continue it: a hex
    // list ends with '\' when it goes on.
    std::string TakeLine()
    {
        std::string line(Trim(lines[next++]));
        // Only hex value lines continue. The backslash is dropped and the next trimmed line
        // appended, so "01,\" followed by "02" gives "01,02".
        while (line.ends_with('\\') && IsHexLine(line) && next < lines.size()) {
            line.pop_back();
            line += Trim(lines[next++]);
        }
        return line;
    }

    static bool IsHexLine(std::string_view line)
    {
        const size_t equals = line.find("=hex");
        // A rough test: the line starts like a value name and contains "=hex" anywhere.
        return (line.starts_with('"') || line.starts_with('@')) && equals != std::string_view::npos;
    }

    bool ParseLine(std::string_view line)
    {
        if (line.empty())
            return true;
        if (line.starts_with(';'))
            return KeepComment(line);
        if (line.starts_with('['))
            return ParseKeyLine(line);
        return ParseValueLine(line);
    }

    bool KeepComment(std::string_view line)
    {
        HiveComment comment{std::string(line)};
        // Comments before the first key line go to the prelude. After it they go to the current
        // key, and they are dropped while no key is current, as after a removed key.
        if (!seenKey)
            document.prelude.push_back(std::move(comment));
        else if (HiveKey* key = CurrentKey())
            key->entries.emplace_back(std::move(comment));
        return true;
    }

    bool ParseKeyLine(std::string_view line)
    {
        if (!line.ends_with(']'))
            return false;
        std::string_view path = line.substr(1, line.size() - 2);
        seenKey = true;
        // The removal is applied to the document at once, so it drops only what earlier lines
        // added.
        if (path.starts_with('-')) {
            path.remove_prefix(1);
            if (!ValidKeyPath(path))
                return false;
            document.RemoveTree(path);
            currentPath.reset();  // values under a removed key are ignored
            return true;
        }
        if (!ValidKeyPath(path))
            return false;
        currentPath = document.AddKey(path).path;
        return true;
    }

    bool ParseValueLine(std::string_view line)
    {
        std::optional<std::string> name;
        if (line.starts_with('@')) {
            line.remove_prefix(1);
            name = std::string();
        } else {
            name = TakeQuoted(line);
        }
        line = Trim(line);
        // A value line before any key line is an error. After a removed key it is accepted but
        // ignored, because CurrentKey is then null.
        if (!name || !seenKey || !line.starts_with('='))
            return false;
        const std::string_view data = Trim(line.substr(1));
        HiveKey* key = CurrentKey();
        // "=-" removes the value by name; the line is valid even when no key is current.
        if (data == "-") {
            if (key)
                HiveDocument::RemoveValue(*key, *name);
            return true;
        }
        std::optional<HiveValue> value = ValueFromData(data);
        if (!value)
            return false;
        value->name = std::move(*name);
        if (key)
            HiveDocument::SetValue(*key, std::move(*value));
        return true;
    }

    HiveKey* CurrentKey() { return currentPath ? document.FindKey(*currentPath) : nullptr; }

    std::vector<std::string_view> lines;
    HiveDocument& document;
    size_t next = 0;
    bool seenKey = false;
    std::optional<std::string> currentPath;
};

}  // namespace

std::optional<HiveDocument> HiveParser::Parse(std::string_view bytes)
{
    const std::string text = DecodeText(bytes);
    const std::vector<std::string_view> lines = SplitLines(text);
    HiveDocument document;
    size_t first = 0;
    // Blank lines before the header are skipped. A file with nothing else is an empty hive, not an
    // error.
    while (first < lines.size() && Trim(lines[first]).empty())
        ++first;
    if (first == lines.size())
        return document;
    const std::string_view header = Trim(lines[first]);
    if (header != kUnicodeHeader && header != kAnsiHeader)
        return std::nullopt;
    document.regedit4 = header == kAnsiHeader;
    if (!LineParser(lines, document).ParseBody(first + 1))
        return std::nullopt;
    return document;
}

}  // namespace platform::registry
