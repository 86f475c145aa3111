#pragma once
// Shell layer: opening a document or address with the desktop's default
// program, and starting a program with arguments, without waiting for it.
#include <string>
#include <vector>

namespace platform::shell {

// Starts program (a path, or a name looked up in PATH) with arguments,
// detached from this process: no shell is involved, so arguments are passed
// exactly as given. True when the program could be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments);

// Starts program like StartProgram and answers as the desktop's "open" of a
// program does: a value above 32 when it started, otherwise the reason:
inline constexpr int kOutOfResources = 0;   // no process could be made
inline constexpr int kFileNotFound = 2;     // the program does not exist
inline constexpr int kPathNotFound = 3;     // a folder of its path does not exist or is no folder
inline constexpr int kAccessDenied = 5;     // not executable, or its folder may not be searched
inline constexpr int kOutOfMemory = 8;
inline constexpr int kBadFormat = 11;       // not a program this system can run
inline constexpr int kSharingViolation = 26;  // the program file is open for writing
inline constexpr int kNoAssociation = 31;   // it could not be started for another reason
inline constexpr int kStarted = 42;
int ShellExecute(const std::string& program, const std::vector<std::string>& arguments);

// Test hook: the next start fails as if starting gave the system error
// number error (EAGAIN for a process that cannot be made, ENOMEM, ...).
void FailNextStart(int error);

// Opens a file or address with its default program (the "open" verb). The
// opener is $STROBIX_OPENER when set (tests use it), else xdg-open.
bool OpenDocument(const std::string& target);

}  // namespace platform::shell
