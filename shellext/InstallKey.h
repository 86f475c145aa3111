#pragma once
// Where the program records its location: the value "strobixdir" under this
// key, in the current user's hive and in the machine's.

namespace seqmenu {

inline constexpr const char* kStrobixKey = "SOFTWARE\\Quorvella\\Strobix";
inline constexpr const char* kInstallPathValue = "strobixdir";

}  // namespace seqmenu
