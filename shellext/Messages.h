#pragma once
// Every text the menu extension shows or registers, in one place.

namespace seqmenu::messages {

inline constexpr const char* kErrorCaption = "Error";

inline constexpr const char* kMenuItem = "Create Movie from Sequence";
inline constexpr const char* kHelpOneFile = "Create Movie from Sequence Starting from This Frame";

inline constexpr const char* kCannotCreateScript = "Could not create temporary script file.";
inline constexpr const char* kCannotOpenScript = "Could not open script file.";
inline constexpr const char* kFileNotFound = "Could not find the file.";
inline constexpr const char* kNoInstallPath = "Could not find installation path.";

// The launch messages; two of them join the program's name "Strobix" with
// their text.
inline constexpr const char* kNotInstalled = "Strobix is not installed on this machine or path was not found.";
inline constexpr const char* kOutOfResources = "The operating system is out of memory or resources.";
inline constexpr const char* kOutOfMemory = "There was not enough memory to complete the operation.";
inline constexpr const char* kSharingViolation = "A sharing violation occurred.";
inline constexpr const char* kLoadError = "An error occurred while loading Strobix";

// The project name (string resource 100) and the name under which the
// extension is approved for the shell.
inline constexpr const char* kProjectName = "seqmenu";
inline constexpr const char* kApprovedName = "StrobixShell Extension";

}  // namespace seqmenu::messages
