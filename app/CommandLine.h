#pragma once
// The program's command line: "-install", nothing (the about box), or a
// script given as `-s PATH` or in the single-string form `-s "PATH"`, plus
// the options for use without windows.
#include <optional>
#include <string>
#include <vector>

class CommandLine {
public:
    enum class Mode { About, Install, Script, Help, Version, Invalid };

    explicit CommandLine(const std::vector<std::string>& arguments);

    Mode GetMode() const { return mode; }
    const std::string& ScriptPath() const { return scriptPath; }
    bool ListOnly() const { return listOnly; }
    bool Batch() const { return batch; }
    bool StopOnError() const { return stopOnError; }
    // A frame that cannot be read is shown as the frame before it (true) or
    // left out of the movie (false).
    bool HoldMissing() const { return holdMissing; }
    // Threads for the render, when given (1 to kMaxThreads).
    const std::optional<unsigned>& Threads() const { return threads; }
    static constexpr unsigned kMaxThreads = 64;
    // Values given for the rendering parameters; the others keep what the
    // parameters dialog proposes.
    const std::optional<std::string>& Output() const { return output; }
    const std::optional<int>& Format() const { return format; }
    const std::optional<float>& FrameRate() const { return frameRate; }
    const std::optional<unsigned>& Width() const { return width; }
    const std::optional<int>& Quality() const { return quality; }
    // Why the command line was refused (Mode::Invalid).
    const std::string& Error() const { return error; }

    static const char* Usage();
    // The usage line and where the full help is, shown after a usage error.
    static const char* UsageLine();

private:
    void Parse(const std::vector<std::string>& arguments);
    // Takes the option at arguments[at] (and its value); false when it is
    // no option.
    bool TakeOption(const std::vector<std::string>& arguments, size_t& at);
    bool TakeValueOption(const std::string& name, const std::string& value);
    bool Refuse(const std::string& why);
    void TakeScript(const std::vector<std::string>& positional);

    Mode mode = Mode::About;
    std::string scriptPath;
    bool listOnly = false;
    bool batch = false;
    bool stopOnError = false;
    bool holdMissing = false;
    std::optional<std::string> output;
    std::optional<int> format;
    std::optional<float> frameRate;
    std::optional<unsigned> width;
    std::optional<int> quality;
    std::optional<unsigned> threads;
    std::string error;
};
