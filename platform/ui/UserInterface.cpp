#include "UserInterface.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace platform::ui {
namespace {

std::unique_ptr<Backend>& Slot()
{
    static std::unique_ptr<Backend> backend = std::make_unique<BatchBackend>();
    return backend;
}

void PrintMessage(FILE* stream, const Message& message)
{
    std::string text = message.text;
    for (char& c : text)
        if (c == '\r')
            c = ' ';
    std::fprintf(stream, "%s: %s\n", message.caption.c_str(), text.c_str());
    std::fflush(stream);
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

// Maps a typed line to an answer that the buttons allow; no answer when the
// line matches none of them.
bool ParseAnswer(const std::string& line, Buttons buttons, Answer& answer)
{
    if (buttons == Buttons::Ok) {
        answer = Answer::Ok;
        return true;
    }
    char first = line.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    if (first == 'y')
        answer = Answer::Yes;
    else if (first == 'n')
        answer = Answer::No;
    else if (first == 'c' && buttons == Buttons::YesNoCancel)
        answer = Answer::Cancel;
    else
        return false;
    return true;
}

}  // namespace

Backend& CurrentBackend()
{
    return *Slot();
}

std::unique_ptr<Backend> InstallBackend(std::unique_ptr<Backend> backend)
{
    std::unique_ptr<Backend> previous = std::move(Slot());
    Slot() = std::move(backend);
    return previous;
}

Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons, Icon icon)
{
    return CurrentBackend().ShowMessage(Message{text, caption, buttons, icon});
}

ScreenSize PrimaryScreen()
{
    return CurrentBackend().PrimaryScreen();
}

Answer DefaultAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::YesNo: return Answer::No;
    case Buttons::YesNoCancel: return Answer::Cancel;
    case Buttons::Ok: break;
    }
    return Answer::Ok;
}

BatchBackend::BatchBackend(Rule rule) : rule(std::move(rule)) {}

Answer BatchBackend::ShowMessage(const Message& message)
{
    PrintMessage(stderr, message);
    return rule ? rule(message) : DefaultAnswer(message.buttons);
}

TerminalBackend::TerminalBackend(FILE* in, FILE* out) : in(in), out(out), ownsStreams(false)
{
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

Answer TerminalBackend::ShowMessage(const Message& message)
{
    PrintMessage(stderr, message);
    if (!in || !out)
        return DefaultAnswer(message.buttons);
    for (;;) {
        std::fputs(Choices(message.buttons), out);
        std::fflush(out);
        char line[256];
        if (!std::fgets(line, sizeof line, in))
            return DefaultAnswer(message.buttons);
        Answer answer;
        if (ParseAnswer(line, message.buttons, answer))
            return answer;
    }
}

Answer RecordingBackend::ShowMessage(const Message& message)
{
    shown.push_back(message);
    if (answers.empty())
        return DefaultAnswer(message.buttons);
    Answer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

ScopedBackend::ScopedBackend(std::unique_ptr<Backend> backend) : previous(InstallBackend(std::move(backend))) {}

ScopedBackend::~ScopedBackend()
{
    InstallBackend(std::move(previous));
}

}  // namespace platform::ui
