#pragma once
// One hive in memory: its keys in file order, each with its values and the
// comment lines found among them, so that rewriting the file keeps what a
// person wrote there.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform::registry {

constexpr uint32_t kTypeString = 1;        // REG_SZ
constexpr uint32_t kTypeExpandString = 2;  // REG_EXPAND_SZ
constexpr uint32_t kTypeBinary = 3;        // REG_BINARY, written "hex:"
constexpr uint32_t kTypeDword = 4;         // REG_DWORD, written "dword:"
constexpr uint32_t kTypeMultiString = 7;   // REG_MULTI_SZ, written "hex(7):"

struct HiveValue {
    std::string name;  // "" is the key's default value, written '@'
    uint32_t type = kTypeString;
    // A plain string is held as its text and written quoted. Every other
    // value is held as the bytes its file line spells out ("dword:" as four
    // little-endian bytes) and written back in the same form.
    bool quoted = true;
    std::string bytes;
};

struct HiveComment {
    std::string line;
};

using HiveEntry = std::variant<HiveValue, HiveComment>;

struct HiveKey {
    std::string path;  // full path from the root, e.g. HKEY_CURRENT_USER\SOFTWARE
    std::vector<HiveEntry> entries;
};

class HiveDocument {
public:
    // Files exported with the "REGEDIT4" header keep their strings in hex
    // values as single bytes; "Windows Registry Editor Version 5.00" files as
    // UTF-16LE.
    bool regedit4 = false;
    std::vector<HiveComment> prelude;  // comments before the first key

    // Key paths and value names compare without regard to ASCII case. A key
    // exists when it has a line of its own or a key below it does; a root (a
    // path without '\') always exists.
    bool KeyExists(std::string_view path) const;
    bool HasSubKeys(std::string_view path) const;
    HiveKey* FindKey(std::string_view path);
    const HiveKey* FindKey(std::string_view path) const;
    // Adds the key, and a line for each ancestor below the root (the first
    // path segment) that does not exist yet. Returns the key, new or existing.
    HiveKey& CreateKey(std::string_view path);
    // Adds the key alone, as a key line of a file names it.
    HiveKey& AddKey(std::string_view path);
    // Removes the key's own line and values; its subkeys are left alone.
    void RemoveKey(std::string_view path);
    // Removes the key and every key below it.
    void RemoveTree(std::string_view path);

    static const HiveValue* FindValue(const HiveKey& key, std::string_view name);
    static void SetValue(HiveKey& key, HiveValue value);
    static bool RemoveValue(HiveKey& key, std::string_view name);

    // What a read of the value returns: the text of a string value (hex
    // strings decoded, one terminating NUL dropped), the raw bytes otherwise.
    std::string ValueData(const HiveValue& value) const;
    // A string value; one holding a line break or NUL is stored as hex(1).
    // Nothing when such a string is not valid UTF-8 in a Unicode file.
    std::optional<HiveValue> MakeString(std::string_view name, std::string_view text) const;

    // A multi-string value: each text and its NUL, then a final NUL, in the
    // file's character width. Nothing when a text is not valid UTF-8 in a
    // Unicode file.
    std::optional<HiveValue> MakeMultiString(std::string_view name, const std::vector<std::string>& texts) const;

    std::string Serialize() const;

private:
    void Reindex();

    std::vector<HiveKey> keys;
    std::unordered_map<std::string, size_t> keyIndex;  // lower-case path -> position in keys
};

bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace platform::registry
