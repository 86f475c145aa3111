#pragma once
// The registry key shared with the file-manager menu, the program's
// registered location, and the folder of temporary scripts.
#include <string>

inline constexpr const char* kStrobixKey = "SOFTWARE\\Quorvella\\Strobix";

// Writes "strobixdir" (the executable's full path) under the current user's
// key, then under the machine's. Failures are ignored: a user who may not
// write the machine hive simply has the user entry only. Returns how many of
// the two were written.
int RegisterInstallPath(const std::string& path);

// The temporary folder followed by "scripts", created when missing. Always
// true; a folder that cannot be created shows up later as a failed search.
bool GetScriptFolder(std::string& folder);
