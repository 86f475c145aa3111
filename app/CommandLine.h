#pragma once
// The program's command line: "-install", nothing (the about box), or a
// script given as `-s PATH` or in the single-string form `-s "PATH"`, plus
// the options for use without windows.
#include <string>
#include <vector>

class CommandLine {
public:
    enum class Mode { About, Install, Script, Help, Invalid };

    explicit CommandLine(const std::vector<std::string>& arguments);

    Mode GetMode() const { return mode; }
    const std::string& ScriptPath() const { return scriptPath; }
    bool ListOnly() const { return listOnly; }
    // Why the command line was refused (Mode::Invalid).
    const std::string& Error() const { return error; }

    static const char* Usage();

private:
    void Parse(const std::vector<std::string>& arguments);
    bool TakeOption(const std::string& argument);
    void TakeScript(const std::vector<std::string>& positional);

    Mode mode = Mode::About;
    std::string scriptPath;
    bool listOnly = false;
    std::string error;
};
