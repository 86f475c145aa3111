#pragma once
// User interface layer: message boxes and the other things the system asks of
// the desktop, behind one backend chosen at start-up (windows, terminal or
// batch). The system's code calls the free functions; tests install a
// RecordingBackend to see every message and to answer the questions.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Icon { None, Information, Question, Warning, Error };
enum class Answer { Ok, Yes, No, Cancel };

struct Message {
    std::string text;
    std::string caption;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Shows a modal message and returns the button chosen.
    virtual Answer ShowMessage(const Message& message) = 0;
    // Size of the primary screen; 0 x 0 without a display.
    virtual ScreenSize PrimaryScreen() const { return {}; }
    // True when questions reach a person who can answer them.
    virtual bool IsInteractive() const = 0;
};

// The backend in use; a batch backend until another is installed.
Backend& CurrentBackend();
// Installs a backend and returns the previous one.
std::unique_ptr<Backend> InstallBackend(std::unique_ptr<Backend> backend);

Answer MessageBox(const std::string& text, const std::string& caption,
                  Buttons buttons = Buttons::Ok, Icon icon = Icon::None);
ScreenSize PrimaryScreen();

// The answer a backend without a person gives: OK to a notice, No to a Yes/No
// question and Cancel to a Yes/No/Cancel question.
Answer DefaultAnswer(Buttons buttons);

// Writes messages to standard error, "caption: text", and answers questions by
// a rule that the program sets from its options (DefaultAnswer if none).
class BatchBackend : public Backend {
public:
    using Rule = std::function<Answer(const Message&)>;
    explicit BatchBackend(Rule rule = {});
    Answer ShowMessage(const Message& message) override;
    bool IsInteractive() const override { return false; }

private:
    Rule rule;
};

// Writes messages to standard error and asks questions at the terminal,
// reading the answer from the controlling terminal.
class TerminalBackend : public Backend {
public:
    // in and out default to the controlling terminal (/dev/tty).
    TerminalBackend(FILE* in = nullptr, FILE* out = nullptr);
    ~TerminalBackend() override;
    Answer ShowMessage(const Message& message) override;
    bool IsInteractive() const override { return true; }

private:
    FILE* in;
    FILE* out;
    bool ownsStreams;
};

// Test backend: keeps every message shown and answers from a queue (then by
// DefaultAnswer).
class RecordingBackend : public Backend {
public:
    Answer ShowMessage(const Message& message) override;
    ScreenSize PrimaryScreen() const override { return screen; }
    bool IsInteractive() const override { return true; }

    std::vector<Message> shown;
    std::vector<Answer> answers;
    ScreenSize screen;
};

// Installs a backend for the lifetime of the object and puts the previous one
// back afterwards.
class ScopedBackend {
public:
    explicit ScopedBackend(std::unique_ptr<Backend> backend);
    ~ScopedBackend();
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    std::unique_ptr<Backend> previous;
};

}  // namespace platform::ui
