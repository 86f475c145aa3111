#pragma once
// What the menu command does: works out the sequence around the clicked
// file (or lists the selected files), writes it into a temporary script and
// starts the program on it. Every failure is shown once and ends the
// hand-off; nothing is reported back to the file manager.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace seqmenu {

class ScriptFile;

class Handoff {
public:
    // One file: the sequence from this frame up to the first missing one.
    static void SingleFile(const std::string& path);
    // Several files: each one an entry of its own, in byte order of the paths.
    static void MultiFile(std::vector<std::string> paths);

    // The file name's last run of decimal digits, extension included.
    struct DigitRun {
        size_t start = 0;
        size_t width = 0;
    };
    static std::optional<DigitRun> LastDigitRun(const std::string& name);

private:
    static bool OpenScript(ScriptFile& script);
    static void Finish(ScriptFile& script, const std::string& lines);
    static void Launch(const std::string& program, const std::string& scriptPath);
};

}  // namespace seqmenu
