#pragma once
// User interface layer: message boxes and the other things the system asks of
// the desktop, behind one backend chosen at start-up (windows, terminal or
// batch). The system's code calls the free functions; tests install a
// RecordingBackend to see every message and to answer the questions.
#include <cstdio>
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

// The values of the rendering parameters dialog: filled by the caller with
// the proposals, read back after OK.
struct RenderParameters {
    static constexpr unsigned kMinWidth = 16;
    static constexpr unsigned kMaxWidth = 2048;
    static constexpr float kMaxFrameRate = 500.0f;

    int quality = 0;  // 0 "Normal", 1 "Low", 2 "High"
    float frameRate = 24.0f;
    int outputFormat = 0;  // 0 QuickTime movie, 1 Windows Media Video
    unsigned sequences = 0;
    unsigned long long frames = 0;
    std::string movieFileName;
    unsigned width = 0;
};

enum class DialogResult { Ok, Cancel };

// What a render window shows and offers; the render driver implements it and
// the backend runs the window around it.
struct RenderStatus {
    long long frameCounter = 0;
    long long frameTotal = 0;
    int percent = 0;
    std::string currentPath;
    bool paused = false;
};

// The current frame as the preview shows it: 32-bit rows of blue, green,
// red, alpha, top row first, imageWidth pixels each, and the size of the
// render's frame bitmap that fixes the preview's aspect ratio.
struct PreviewFrame {
    const unsigned char* pixels = nullptr;  // null: nothing to show
    size_t byteSize = 0;
    int imageWidth = 0;
    int imageRows = 0;
    int bitmapWidth = 0;
    int bitmapHeight = 0;  // rows of the frame bitmap (its height without sign)
    bool bottomFirst = false;  // pixels hold the bottom row first
};

// The render job's fixed values as the render window shows them.
struct RenderLabels {
    std::string frameRate;
    std::string width;
    std::string quality;
    std::string movieFileName;
};

class RenderSession {
public:
    virtual ~RenderSession() = default;
    // One idle turn of the window: renders one frame unless paused.
    virtual void OnIdle() = 0;
    virtual void TogglePause() = 0;
    // The Stop and Cancel commands, each asking its question.
    virtual void Stop() = 0;
    virtual void Cancel() = 0;
    // Stop answered Yes without asking, for the signal that asked for it
    // (in batch use).
    virtual void StopOnSignal(int signalNumber) = 0;
    // True until the window's modal loop has to end.
    virtual bool IsRunning() const = 0;
    virtual RenderStatus Status() const = 0;
    // The render job's fixed texts: quality name, width, movie file name,
    // frame rate.
    virtual std::string Summary() const = 0;
    virtual RenderLabels Labels() const { return {}; }
    // Valid until the next idle turn.
    virtual PreviewFrame Preview() const { return {}; }
};

// The about box: the version, a second line, how the program is launched,
// and the contacts, each a caption with the address its link shows and
// opens, and an address to open when that one cannot be.
struct AboutLink {
    std::string caption;
    std::string address;
    std::string fallback;
};

struct AboutContent {
    std::string caption;
    std::string version;
    std::string secondLine;
    std::string launch;
    std::string contacts;
    std::vector<AboutLink> links;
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
    // The rendering parameters dialog: Ok with the accepted values, Cancel
    // when the user (or an invalid value in batch use) ends it.
    virtual DialogResult RunParameters(RenderParameters& parameters) = 0;
    // Runs the render window modally until the session stops running.
    virtual void RunRenderWindow(RenderSession& session) = 0;
    // Lets the window handle the input that is waiting, between two steps.
    virtual void ProcessPendingEvents() {}
    // Shows the about box modally; without windows, as a message.
    virtual void ShowAbout(const AboutContent& about);
};

// The backend in use; a batch backend until another is installed.
Backend& CurrentBackend();
// Installs a backend and returns the previous one.
std::unique_ptr<Backend> InstallBackend(std::unique_ptr<Backend> backend);

Answer MessageBox(const std::string& text, const std::string& caption,
                  Buttons buttons = Buttons::Ok, Icon icon = Icon::None);
ScreenSize PrimaryScreen();
DialogResult RunParameters(RenderParameters& parameters);
void RunRenderWindow(RenderSession& session);
void ProcessPendingEvents();
void ShowAbout(const AboutContent& about);

// The dialog's check of the width, with its message when out of range.
bool IsValidWidth(unsigned width);
std::string WidthRangeMessage();
// The frame rates a movie can be made at (above 0, at most kMaxFrameRate),
// with the message for the others.
bool IsValidFrameRate(float rate);
std::string FrameRateRangeMessage();
// Keeps the movie file name up to and including the last '.' of its last
// path component, then appends "mov" or "wmv" for the output format; a name
// without '.' gets ".mov" or ".wmv" (a bare "mov" would make "clipmov").
std::string WithMovieExtension(const std::string& name, int outputFormat);

// The name the program was started by: the prefix of everything it writes to
// standard error, as command-line tools do.
const char* ProgramName();
// Writes "program: text" and a newline to stream, a carriage return of the
// text shown as a blank. The caption is left out: on a stream it would only
// name the program once more.
void PrintMessage(FILE* stream, const Message& message);

// The answer a backend without a person gives: OK to a notice, No to a Yes/No
// question and Cancel to a Yes/No/Cancel question.
Answer DefaultAnswer(Buttons buttons);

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

// The backends, for the callers that choose or install one.
#include "BatchBackend.h"
#include "RecordingBackend.h"
#include "TerminalBackend.h"
