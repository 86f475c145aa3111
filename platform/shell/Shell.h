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

// Opens a file or address with its default program (the "open" verb). The
// opener is $STROBIX_OPENER when set (tests use it), else xdg-open.
bool OpenDocument(const std::string& target);

}  // namespace platform::shell
