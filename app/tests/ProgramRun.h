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
ProgramRun RunStrobix(const std::string& arguments);

// Starts strobix with arguments, its output discarded; returns its pid.
pid_t StartStrobix(const std::vector<std::string>& arguments);
