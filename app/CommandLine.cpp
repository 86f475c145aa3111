#include "CommandLine.h"

namespace {

// The script path is taken literally, with every trailing quotation mark
// removed (the single-string form arrives as -s "PATH").
std::string WithoutTrailingQuotes(std::string path)
{
    while (!path.empty() && path.back() == '"')
        path.pop_back();
    return path;
}

}  // namespace

CommandLine::CommandLine(const std::vector<std::string>& arguments)
{
    Parse(arguments);
}

const char* CommandLine::Usage()
{
    return "Usage: strobix [OPTIONS] -s SCRIPT\n"
           "       strobix -install\n"
           "       strobix\n"
           "\n"
           "Turns the image sequences listed in the playlist SCRIPT into a movie.\n"
           "Without arguments the about box is shown; -install registers the\n"
           "program's location for the file manager's menu and ends.\n"
           "\n"
           "Options:\n"
           "  -s SCRIPT    the playlist script to render (also -s \"SCRIPT\" as one argument)\n"
           "  --list       print the full path of every frame of the script, in playing\n"
           "               order, one per line, and end without rendering\n"
           "  -h, --help   show this help and end\n"
           "\n"
           "Exit status: 0 when the program did what was asked, 1 when it ended on an\n"
           "error message, 2 when the command line was not understood.\n";
}

void CommandLine::Parse(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) {
        mode = Mode::About;
        return;
    }
    if (arguments.size() == 1 && arguments[0] == "-install") {
        mode = Mode::Install;
        return;
    }
    std::vector<std::string> positional;
    for (const std::string& argument : arguments) {
        if (!TakeOption(argument))
            positional.push_back(argument);
        if (mode == Mode::Help || mode == Mode::Invalid)
            return;
    }
    TakeScript(positional);
}

bool CommandLine::TakeOption(const std::string& argument)
{
    if (argument == "-h" || argument == "--help") {
        mode = Mode::Help;
        return true;
    }
    if (argument == "--list") {
        listOnly = true;
        return true;
    }
    if (argument.rfind("--", 0) == 0) {
        mode = Mode::Invalid;
        error = "unknown option " + argument;
        return true;
    }
    return false;
}

void CommandLine::TakeScript(const std::vector<std::string>& positional)
{
    if (positional.size() == 2 && positional[0] == "-s") {
        mode = Mode::Script;
        scriptPath = WithoutTrailingQuotes(positional[1]);
        return;
    }
    if (positional.size() == 1 && positional[0].rfind("-s ", 0) == 0) {
        // Single-string form: the path follows "-s " and its opening
        // quotation mark, when there is one.
        const std::string& text = positional[0];
        mode = Mode::Script;
        scriptPath = WithoutTrailingQuotes(text.substr(text.size() > 3 && text[3] == '"' ? 4 : 3));
        return;
    }
    mode = Mode::Invalid;
    error = positional.empty() ? "no script given (-s SCRIPT)" : "unexpected argument " + positional[0];
}
