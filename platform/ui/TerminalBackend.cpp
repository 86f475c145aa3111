/*
 * Asks questions and the rendering parameters at a terminal, line by line, and runs the render
 * window there. Every question goes through Prompt. When Prompt returns false at end of input,
 * messages fall back to DefaultAnswer and the parameters dialog returns Cancel. The parameter
 * questions run in a fixed order, each showing the current value in brackets, keeping it on an
 * empty line and asking again when a value is out of range. The progress line is shared with the
 * render window so that a message ends it before printing.
 */
#include "TerminalBackend.h"

#include "Messages.h"
#include "TerminalRenderWindow.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace platform::ui {
namespace {

// A window's label "Label:" as the start of a question, "Label".
std::string Named(const std::string& label)
{
    // Only one trailing colon is dropped, so "Width:" becomes "Width".
    return !label.empty() && label.back() == ':' ? label.substr(0, label.size() - 1) : label;
}

// "Question [current]: ".
std::string Asking(const std::string& question, const std::string& current)
{
    return question + " [" + current + "]: ";
}

const char* Choices(Buttons buttons)
{
    switch (buttons) {
    case Buttons::YesNo: return " [y/n] ";
    case Buttons::YesNoCancel: return " [y/n/c] ";
    case Buttons::Ok: break;
    }
    return " [press Enter] ";
}

char FirstLetter(const std::string& line)
{
    size_t at = line.find_first_not_of(" \t");
    // The letter is lower-cased so "Y" and "y" match alike. A blank line gives NUL, which callers
    // treat as "keep the default" or as no match.
    return at == std::string::npos ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(line[at])));
}

// Maps a typed line to an answer that the buttons allow; false when the
// line matches none of them.
bool ParseAnswer(const std::string& line, Buttons buttons, Answer& answer)
{
    // A notice accepts any line as OK, even an empty one.
    if (buttons == Buttons::Ok) {
        answer = Answer::Ok;
        return true;
    }
    switch (FirstLetter(line)) {
    case 'y': answer = Answer::Yes; return true;
    case 'n': answer = Answer::No; return true;
    // Cancel is refused for a Yes/No question, so typing "c" there makes ShowMessage ask again.
    case 'c':
        answer = Answer::Cancel;
        return buttons == Buttons::YesNoCancel;
    default: return false;
    }
}

std::string Trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

template <typename Number>
bool ParseNumber(const std::string& text, Number& value)
{
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    // The whole text must be the number, so "24fps" and "12 5" are refused, and a leading '-'
    // fails for an unsigned width.
    return result.ec == std::errc() && result.ptr == end;
}

std::string FormatRate(float rate)
{
    char text[32];
    // %g drops trailing zeros, so 24 shows as "24" and 29.97 as "29.97".
    std::snprintf(text, sizeof text, "%g", rate);
    return text;
}

}  // namespace

TerminalBackend::TerminalBackend(FILE* in, FILE* out) : in(in), out(out), ownsStreams(false)
{
    // If either stream is missing, both come from /dev/tty and a stream that was passed goes
    // unused. A failed fopen leaves a null stream, which makes Prompt report end of input.
    if (this->in && this->out)
        return;
    this->in = std::fopen("/dev/tty", "r");
    this->out = std::fopen("/dev/tty", "w");
    ownsStreams = true;
}

TerminalBackend::~TerminalBackend()
{
    if (!ownsStreams)
        return;
    if (in)
        std::fclose(in);
    if (out)
        std::fclose(out);
}

bool TerminalBackend::HasTerminal()
{
    int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool TerminalBackend::Prompt(const std::string& prompt, std::string& answer)
{
    if (!in || !out)
        return false;
    std::fputs(prompt.c_str(), out);
    std::fflush(out);
    answer.clear();
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, in)) {
        answer += chunk;
        // fgets splits a line longer than the chunk over several reads; only the chunk that ends
        // in a newline completes it.
        if (!answer.empty() && answer.back() == '\n') {
            answer.pop_back();
            return true;
        }
    }
    // At end of input, a last line without a newline still counts; when nothing was read, the
    // result is end of input.
    return !answer.empty();
}

Answer TerminalBackend::ShowMessage(const Message& message)
{
    // Breaks an open progress line so the message starts on a line of its own.
    progressLine.End();
    PrintMessage(stderr, message);
    std::string line;
    for (;;) {
        if (!Prompt(Choices(message.buttons), line))
            return DefaultAnswer(message.buttons);
        Answer answer;
        if (ParseAnswer(line, message.buttons, answer))
            return answer;
    }
}

DialogResult TerminalBackend::RunParameters(RenderParameters& parameters)
{
    // Falls back to standard error when the terminal could not be opened; the questions below then
    // end at once with Cancel.
    std::fprintf(out ? out : stderr, "%s\n  %s %u\n  %s %llu\n", messages::kParametersCaption,
                 messages::kSequencesLabel, parameters.sequences, messages::kFramesLabel, parameters.frames);
    if (!AskOutputFormat(parameters) || !AskFileName(parameters) || !AskFrameRate(parameters) ||
        !AskWidth(parameters) || !AskQuality(parameters))
        return DialogResult::Cancel;
    std::string line;
    for (;;) {
        // A blank line or "y" confirms, "n" cancels, and any other letter asks again.
        if (!Prompt("Render the movie? [Y/n] ", line))
            return DialogResult::Cancel;
        char letter = FirstLetter(line);
        if (letter == '\0' || letter == 'y')
            return DialogResult::Ok;
        if (letter == 'n')
            return DialogResult::Cancel;
    }
}

bool TerminalBackend::AskOutputFormat(RenderParameters& parameters)
{
    std::string line;
    for (;;) {
        const char* current = parameters.outputFormat == 1 ? "wmv" : "mov";
        if (!Prompt(Asking(std::string("Movie type, ") + messages::kQuickTimeChoice + " or " +
                               messages::kWindowsMediaChoice, current),
                    line))
            return false;
        std::string choice = Trimmed(line);
        if (choice.empty())
            return true;
        if (choice == "mov" || choice == "wmv") {
            parameters.outputFormat = choice == "wmv" ? 1 : 0;
            // The extension follows the new type, so "clip.mov" becomes "clip.wmv".
            parameters.movieFileName = WithMovieExtension(parameters.movieFileName, parameters.outputFormat);
            return true;
        }
        std::fputs("Please enter mov or wmv.\n", out);
    }
}

bool TerminalBackend::AskFileName(RenderParameters& parameters)
{
    std::string line;
    if (!Prompt(Asking(Named(messages::kMovieFileNameLabel), parameters.movieFileName), line))
        return false;
    if (!Trimmed(line).empty())
        parameters.movieFileName = Trimmed(line);
    return true;
}

bool TerminalBackend::AskFrameRate(RenderParameters& parameters)
{
    std::string line;
    for (;;) {
        if (!Prompt(Asking(Named(messages::kFrameRateLabel), FormatRate(parameters.frameRate)), line))
            return false;
        std::string text = Trimmed(line);
        float rate = parameters.frameRate;
        // An empty line keeps the current rate, but the rate is still checked, so a current value
        // out of range must be replaced.
        if ((text.empty() || ParseNumber(text, rate)) && IsValidFrameRate(rate)) {
            parameters.frameRate = rate;
            return true;
        }
        std::fprintf(out, "%s\n", FrameRateRangeMessage().c_str());
    }
}

bool TerminalBackend::AskWidth(RenderParameters& parameters)
{
    std::string line;
    for (;;) {
        if (!Prompt(Asking(Named(messages::kWidthPixelLabel), std::to_string(parameters.width)), line))
            return false;
        std::string text = Trimmed(line);
        unsigned width = parameters.width;
        // Same rule as the frame rate: an empty line keeps the width only if IsValidWidth accepts
        // it.
        if ((text.empty() || ParseNumber(text, width)) && IsValidWidth(width)) {
            parameters.width = width;
            return true;
        }
        std::fprintf(out, "%s\n", WidthRangeMessage().c_str());
    }
}

bool TerminalBackend::AskQuality(RenderParameters& parameters)
{
    std::string line;
    for (;;) {
        // A stored quality outside 0 to 2 is shown as the first name.
        int current = parameters.quality >= 0 && parameters.quality <= 2 ? parameters.quality : 0;
        const std::string question = Named(messages::kQualityLabel) + ", " + messages::kQualityNames[0] + ", " +
                                     messages::kQualityNames[1] + " or " + messages::kQualityNames[2];
        if (!Prompt(Asking(question, messages::kQualityNames[current]), line))
            return false;
        char letter = FirstLetter(line);
        if (letter == '\0')
            return true;
        for (int index = 0; index < 3; ++index) {
            // A choice is the first letter of a name, and names that share a letter resolve to the
            // lower index. A letter that matches none asks again with no message.
            if (std::tolower(static_cast<unsigned char>(messages::kQualityNames[index][0])) == letter) {
                parameters.quality = index;
                return true;
            }
        }
    }
}

void TerminalBackend::RunRenderWindow(RenderSession& session)
{
    // With no input stream the window gets fd -1 and reads no keys. The progress line passed in is
    // this backend's own, so ShowMessage can end it.
    TerminalRenderWindow window(session, in ? fileno(in) : -1, out ? out : stderr, progressLine);
    window.Run();
}

}  // namespace platform::ui
