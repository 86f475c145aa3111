/*
 * Turns the program's argument list into a mode and a set of optional rendering values. The
 * constructor runs Parse once, then lets STROBIX_BATCH switch batch use on; the getters only read
 * what these two left. Parse walks each argument through TakeOption, which consumes flags and
 * value options and leaves the rest as positional words for TakeScript, which needs exactly -s and
 * a path. Every refusal goes through Refuse, which sets Mode::Invalid with the error text and
 * makes Parse stop at once.
 */
#include "CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace {

// The script path is taken literally, with every trailing quotation mark
// removed (the single-string form arrives as -s "PATH").
std::string WithoutTrailingQuotes(std::string path)
{
    // Every trailing quotation mark goes, not just one: a.txt"" becomes a.txt, and a value made
    // only of quotation marks becomes empty.
    while (!path.empty() && path.back() == '"')
        path.pop_back();
    return path;
}

// True only when the whole text is one number of the type: an empty text, trailing characters, a
// value out of the type's range or, for unsigned types, a minus sign all give false.
template <typename Number>
bool ParseNumber(const std::string& text, Number& value)
{
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// These options take a value, either as the next argument or as --name=value; each name here needs
// a branch in TakeValueOption, whose last branch treats any name that reaches it as --quality.
bool IsValueOption(const std::string& name)
{
    return name == "-o" || name == "--output" || name == "--format" || name == "--fps" || name == "--width" ||
           name == "--quality" || name == "--missing" || name == "--threads";
}

}  // namespace

CommandLine::CommandLine(const std::vector<std::string>& arguments)
{
    // Parse runs first, so the variable can only turn batch use on, never off, and it does so in
    // every mode.
    Parse(arguments);
    // Starts from the file manager's menu carry no options: the environment
    // asks for batch use there.
    const char* batchVariable = std::getenv("STROBIX_BATCH");
    // Any non-empty value other than exactly 0 counts: 1 or yes turn batch on, while an empty
    // value or 0 leave it as the command line set it.
    batch = batch || (batchVariable && *batchVariable && std::string(batchVariable) != "0");
}

// Returns a string literal, so the pointer stays valid for the whole run.
const char* CommandLine::Usage()
{
    return "Usage: strobix [OPTIONS] -s SCRIPT\n"
           "       strobix -install | --install\n"
           "       strobix --version\n"
           "       strobix [--about]\n"
           "\n"
           "Turns the image sequences listed in the playlist SCRIPT into a movie.\n"
           "Without arguments, or with --about, the about box is shown; -install registers the\n"
           "program's location for the file manager's menu and ends.\n"
           "\n"
           "Options:\n"
           "  -s SCRIPT            the playlist script to render (also -s \"SCRIPT\" as one argument)\n"
           "  --list               print the full path of every frame of the script, in playing\n"
           "                       order, one per line, and end without rendering\n"
           "  --batch              ask no questions: parameters come from the options below,\n"
           "                       messages go to standard error, SIGINT, SIGTERM and SIGHUP\n"
           "                       stop the render and keep a playable movie of the frames done\n"
           "  -o, --output PATH    the movie file (default: untitled.mov on the desktop)\n"
           "  --format mov|wmv     QuickTime (Photo-JPEG) or Windows Media Video (default: from\n"
           "                       the output's extension, .mov or .wmv in any case); in batch\n"
           "                       use an output whose extension names the other format or\n"
           "                       neither is refused; a movie that would replace an input\n"
           "                       frame or the script is always refused\n"
           "  --fps RATE           frames per second, above 0 and up to 500 (default: the\n"
           "                       framerate setting, 24); kept exactly to three decimals,\n"
           "                       23.976, 29.97 and 59.94 as 24000/1001, 30000/1001, 60000/1001\n"
           "  --width PIXELS       movie width, 16 to 2048, rounded down to a multiple of 4\n"
           "                       (default: the first frame's width)\n"
           "  --quality normal|low|high   (default: normal)\n"
           "  --stop-on-error      a frame that cannot be read ends the render, keeping the\n"
           "                       movie of the frames before it; without it such a frame is\n"
           "                       skipped with a warning and the exit status is 3\n"
           "  --missing skip|hold  what the movie shows for a frame that cannot be read: skip\n"
           "                       leaves it out (the default), hold shows the frame before it\n"
           "                       for its time, so that the movie keeps its length\n"
           "  --threads N          threads the render uses, 1 to 64 (default: the cores\n"
           "                       available); with more than one, frames are read and\n"
           "                       scaled ahead while the frame before is compressed, and\n"
           "                       a .wmv frame is encoded while the next is converted\n"
           "  -h, --help           show this help and end\n"
           "  --version            show the program's version and end\n"
           "\n"
           "Environment:\n"
           "  STROBIX_BATCH=1      the same as --batch, for starts that cannot add options\n"
           "                       (the file manager's menu starts strobix -s SCRIPT)\n"
           "\n"
           "In a terminal the parameters are shown for confirmation and the render takes\n"
           "the keys p (pause), s (stop and keep the movie) and c (cancel).\n"
           "\n"
           "The movie is written to a hidden file in its folder and takes its name only\n"
           "when it is complete.\n"
           "\n"
           "Exit status: 0 when the program did what was asked (every frame in the movie),\n"
           "1 when it ended on an error message or was cancelled, 2 when the command line\n"
           "was not understood, 3 when the movie was made but frames that could not be read\n"
           "were skipped (each run of them is told on standard error, with the reason),\n"
           "128 plus the signal's number when a signal stopped the render and the movie of\n"
           "the frames done was kept (130 after SIGINT, 143 after SIGTERM, 129 after SIGHUP).\n";
}

const char* CommandLine::UsageLine()
{
    return "Usage: strobix [OPTIONS] -s SCRIPT (strobix --help lists the options)\n";
}

void CommandLine::Parse(const std::vector<std::string>& arguments)
{
    // These forms count only as the sole argument: beside other arguments, --about, --install and
    // --version reach the loop as unknown options, and -install becomes a positional word.
    if (arguments.empty() || (arguments.size() == 1 && arguments[0] == "--about")) {
        mode = Mode::About;
        return;
    }
    if (arguments.size() == 1 && (arguments[0] == "-install" || arguments[0] == "--install")) {
        mode = Mode::Install;
        return;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        mode = Mode::Version;
        return;
    }
    std::vector<std::string> positional;
    for (size_t at = 0; at < arguments.size(); ++at) {
        if (!TakeOption(arguments, at))
            positional.push_back(arguments[at]);
        // The first help request or refusal ends the walk, so -h --bad shows the help while --bad
        // -h is refused.
        if (mode == Mode::Help || mode == Mode::Invalid)
            return;
    }
    TakeScript(positional);
}

bool CommandLine::Refuse(const std::string& why)
{
    // Returns true so that a caller can return Refuse(...) as "argument taken"; the loop in Parse
    // then sees Mode::Invalid and stops.
    mode = Mode::Invalid;
    error = why;
    return true;
}

bool CommandLine::TakeOption(const std::vector<std::string>& arguments, size_t& at)
{
    const std::string& argument = arguments[at];
    if (argument == "-h" || argument == "--help") {
        mode = Mode::Help;
        return true;
    }
    if (argument == "--list" || argument == "--batch" || argument == "--stop-on-error") {
        listOnly = listOnly || argument == "--list";
        batch = batch || argument == "--batch";
        stopOnError = stopOnError || argument == "--stop-on-error";
        return true;
    }
    const size_t equals = argument.find('=');
    // The --name=value form, only for names with two dashes: --fps=25 gives name --fps and value
    // 25, and --fps= gives an empty value that the option's own check refuses. A single-dash -o=x
    // becomes a positional word.
    if (argument.rfind("--", 0) == 0 && equals != std::string::npos && IsValueOption(argument.substr(0, equals)))
        return TakeValueOption(argument.substr(0, equals), argument.substr(equals + 1));
    if (IsValueOption(argument)) {
        if (at + 1 >= arguments.size())
            return Refuse("option " + argument + " needs a value");
        // The next argument is taken as the value whatever it looks like, so -o -s makes -s the
        // output file; ++at keeps the loop from reading it again.
        return TakeValueOption(argument, arguments[++at]);
    }
    // Any other word with two dashes is refused; single-dash words other than -h and -o, -s
    // included, are left to TakeScript.
    if (argument.rfind("--", 0) == 0)
        return Refuse("unknown option " + argument);
    return false;
}

bool CommandLine::TakeValueOption(const std::string& name, const std::string& value)
{
    // A later occurrence of any value option replaces the earlier value.
    if (name == "-o" || name == "--output") {
        if (value.empty())
            return Refuse("the output file name is empty");
        output = value;
        return true;
    }
    if (name == "--format") {
        if (value != "mov" && value != "wmv")
            return Refuse("--format takes mov or wmv, not " + value);
        format = value == "wmv" ? 1 : 0;
        return true;
    }
    if (name == "--fps") {
        float rate = 0;
        // Only the form is checked here, not the range the help states, so a value such as 0 or
        // 1e3 passes; --width below is treated the same way.
        if (!ParseNumber(value, rate))
            return Refuse("--fps takes a number, not " + value);
        frameRate = rate;
        return true;
    }
    if (name == "--width") {
        unsigned pixels = 0;
        if (!ParseNumber(value, pixels))
            return Refuse("--width takes a whole number of pixels, not " + value);
        width = pixels;
        return true;
    }
    if (name == "--threads") {
        unsigned count = 0;
        if (!ParseNumber(value, count) || count < 1 || count > kMaxThreads)
            return Refuse("--threads takes a whole number from 1 to " + std::to_string(kMaxThreads) + ", not " + value);
        threads = count;
        return true;
    }
    if (name == "--missing") {
        if (value != "skip" && value != "hold")
            return Refuse("--missing takes skip or hold, not " + value);
        holdMissing = value == "hold";
        return true;
    }
    // Only --quality reaches this point; normal is stored as 0, low as 1 and high as 2, the order
    // of kQualityNames.
    if (value != "normal" && value != "low" && value != "high")
        return Refuse("--quality takes normal, low or high, not " + value);
    quality = value == "low" ? 1 : value == "high" ? 2 : 0;
    return true;
}

void CommandLine::TakeScript(const std::vector<std::string>& positional)
{
    // TakeOption does not treat -s as an option, so it arrives here as a positional word: --batch
    // -s a.txt leaves exactly -s and a.txt.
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
        // For -s "a.txt" the character at index 3 is the opening quotation mark, so the path
        // starts at 4 and the closing mark is then dropped, giving a.txt; without that mark the
        // path starts at 3.
        scriptPath = WithoutTrailingQuotes(text.substr(text.size() > 3 && text[3] == '"' ? 4 : 3));
        return;
    }
    // The refusal names the first word that does not fit: a.txt -s is refused for a.txt, -s a.txt
    // b.txt for b.txt, and -s alone for its missing value.
    if (positional.empty())
        Refuse("no script given (-s SCRIPT)");
    else if (positional[0] == "-s" && positional.size() > 2)
        Refuse("unexpected argument " + positional[2]);
    else if (positional[0] == "-s")
        Refuse("option -s needs a value");
    else
        Refuse("unexpected argument " + positional[0]);
}
