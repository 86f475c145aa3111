#pragma once
// An open registry key of one hive: the handle through which the program
// reads and writes its settings.
//
// Key paths are relative to the hive's root, with '\' between key names
// ("SOFTWARE\Quorvella\Strobix"; "" is the root itself). Key and value names
// compare without regard to ASCII case; a value name "" is the key's default
// value. Every call reads the hive file afresh, so changes made by other
// processes are seen at once.
#include "RegistryStatus.h"

#include "HiveDocument.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() { Close(); }

    // Opens the key with all access, creating it and its parents when
    // missing. AccessDenied when this user cannot write the hive, even when
    // the key exists; UnreadableHive when the hive is corrupt.
    Status Create(Hive hive, std::string_view path);

    // Opens an existing key. NotFound when it does not exist. With
    // Access::All, fails like Create for a hive this user cannot write.
    Status Open(Hive hive, std::string_view path, Access access);

    // The byte count a read of the value returns: for a string, its text
    // without a terminating NUL.
    Status QueryValueSize(std::string_view name, size_t& size) const;

    // Reads the value into buffer, which holds size bytes. On Success size is
    // the byte count read (a string gets no terminating NUL: callers that
    // want one read into a buffer one byte larger than the value). MoreData
    // when the buffer is too small: buffer is left untouched and size set to
    // the bytes needed. A null buffer only asks for the size. Strings kept in
    // hex form are returned as UTF-8 text like the others.
    Status QueryValue(std::string_view name, void* buffer, size_t& size) const;

    // Stores text as a string value, replacing any value of that name.
    // AccessDenied for a key opened for reading only.
    Status SetString(std::string_view name, std::string_view text);

    // Stores texts as a multi-string value (REG_MULTI_SZ): each text with its
    // NUL, then one more NUL. A read returns those bytes as the file holds
    // them (UTF-16LE in a Unicode hive).
    Status SetMultiString(std::string_view name, const std::vector<std::string>& texts);

    Status DeleteValue(std::string_view name);

    // Deletes a key below this one (a path relative to it). AccessDenied when
    // that key still has subkeys of its own, as on the desktop platform.
    Status DeleteSubKey(std::string_view subkey);

    // Deletes a key below this one with every key below it. NotFound when it
    // does not exist.
    Status DeleteTree(std::string_view subkey);

    // Whether a key below this one (a path relative to it, "" for this key)
    // has subkeys. NotFound when it does not exist.
    Status HasSubKeys(std::string_view subkey, bool& has) const;

    void Close();
    bool IsOpen() const { return open; }

private:
    Status OpenKey(Hive hive, std::string_view path, Access access, bool create);
    // The hive as it stands on disk, after the read fault point.
    Status ReadDocument(HiveDocument& document) const;
    Status WriteCheck() const;
    Status SetValue(std::string_view name, const std::function<std::optional<HiveValue>(const HiveDocument&)>& make);
    std::string SubKeyPath(std::string_view subkey) const;
    // DeleteSubKey, or with tree DeleteTree.
    Status DeleteKey(std::string_view subkey, bool tree);

    bool open = false;
    Hive hive = Hive::CurrentUser;
    Access access = Access::Read;
    std::string path;  // full path, root name first
};

}  // namespace platform::registry
