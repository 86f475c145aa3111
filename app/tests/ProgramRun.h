#pragma once
// Runs the built strobix program for the tests, with the test's sandboxed
// environment and its standard input cut off from any terminal.
#include <string>
#include <sys/types.h>
#include <vector>

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The text quoted for the shell.
std::string Quote(const std::string& text);

// Runs strobix with arguments (shell words, quoted by the caller) and waits.
// A fileSizeLimit of 0 or more caps the size of every file it writes
// (RLIMIT_FSIZE), the way a full disk stops a write.
ProgramRun RunStrobix(const std::string& arguments, long long fileSizeLimit = -1);

// Starts strobix with arguments, its standard output discarded and its
// standard error written to errPath (discarded when empty); returns its pid.
pid_t StartStrobix(const std::vector<std::string>& arguments, const std::string& errPath = "");

// The contents of a file, empty when there is none.
std::string ReadFile(const std::string& path);
