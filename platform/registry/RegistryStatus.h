#pragma once
// Result codes and the small enumerations of the registry layer.

namespace platform::registry {

// The two hives of the settings store.
enum class Hive {
    CurrentUser,   // HKEY_CURRENT_USER: per-user settings
    LocalMachine,  // HKEY_LOCAL_MACHINE: shared by all users, written by administrators
};

// Rights asked for when a key is opened. All includes writing, so opening
// with it fails for a user who cannot write the hive.
enum class Access { Read, All };

enum class Status {
    Success,
    NotFound,         // the key or value does not exist
    AccessDenied,     // the hive cannot be read or written by this user, or the key is read-only
    MoreData,         // the caller's buffer is too small; the size holds the bytes needed
    UnreadableHive,   // the hive file is corrupt or cannot be read: values are unreadable, writes are refused
    WriteFailed,      // the new hive could not be written (disk full, I/O error)
    InvalidArgument,  // closed key, malformed key path, or a name or text that cannot be stored
};

}  // namespace platform::registry
