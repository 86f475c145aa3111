#pragma once
// Files and folders: the user's private temporary folder, unique temporary
// files, wildcard deletion, the running executable's path and the desktop.
#include <optional>
#include <string>
#include <string_view>

namespace platform::files {

// The user's temporary folder, always ending with '/'. $TMPDIR when set,
// otherwise /tmp/strobix-<uid>, created with mode 0700 and refused when it
// belongs to somebody else or is not a real directory. Empty on failure.
std::string TempFolder();

// Creates a new, empty file "<prefix><unique>.tmp" in folder (which ends with
// '/') exclusively, never following a symbolic link. Returns its full path,
// or an empty string when no file could be created.
std::string CreateUniqueFile(const std::string& folder, std::string_view prefix);

// Wildcard test with the desktop platform's rules: '*' matches any run of
// characters, '?' one character, letters compare without regard to case, and
// a pattern ending in ".*" also matches names that have no dot at all.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// Deletes every regular file directly in folder whose name matches pattern.
// Returns the number of files deleted.
int DeleteMatching(const std::string& folder, std::string_view pattern);

// Creates folder (and its parents) when missing. True when it exists after.
bool EnsureFolder(const std::string& folder);

// Full path of the running executable; empty when it cannot be read.
std::string ExecutablePath();

// The folder holding the running executable, ending with '/'.
std::string ExecutableFolder();

// The user's desktop folder (XDG), without a trailing separator:
// $XDG_DESKTOP_DIR, else the XDG_DESKTOP_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Desktop.
std::string DesktopFolder();

// Deletes a file. True when the file is gone afterwards.
bool DeleteFile(const std::string& path);

// True when an entry of exactly this name exists (a file, a folder, or a
// link to one). No character of the name is a wildcard.
bool Exists(const std::string& path);

// True for a folder (or a link to one), false for any other entry; nothing
// when the entry's attributes cannot be read.
std::optional<bool> IsFolder(const std::string& path);

}  // namespace platform::files
