#pragma once
// One line of a playlist script split into its fields: the quoted sequence
// name, IN, OUT and the description, or the diagnostic that says why the line
// is not a sequence line.
#include <string>
#include <string_view>

class ScriptLine {
public:
    explicit ScriptLine(std::string_view line);

    bool IsSequence() const { return diagnostic.empty(); }
    // True for a line that is meant as a sequence line but is not one (an
    // empty or comment line is not faulty).
    bool IsFaulty() const { return !diagnostic.empty() && faulty; }
    const std::string& Diagnostic() const { return diagnostic; }
    const std::string& Name() const { return name; }
    int In() const { return in; }
    int Out() const { return out; }
    const std::string& Description() const { return description; }

private:
    void Parse(std::string_view line);

    std::string diagnostic;
    bool faulty = true;
    std::string name;
    int in = 0;
    int out = 0;
    std::string description;
};

// The standard decimal conversion: leading blanks, an optional sign, digits up
// to the first other character; 0 without digits. Saturates instead of
// overflowing.
int ParseInteger(std::string_view text);
