/*
 * Holds the process's one current backend and forwards the free functions to it. It also provides
 * the helpers the backends share: the message line, the default answers, range checks of the
 * parameters and the movie file extension. The backend starts as a batch backend created on first
 * use, and InstallBackend or ScopedBackend swap it.
 */
#include "UserInterface.h"

#include "BatchBackend.h"

#include <cerrno>
#include <cmath>

namespace platform::ui {
namespace {

std::unique_ptr<Backend>& Slot()
{
    // Created on first use, so a call made before any install gets the batch backend.
    static std::unique_ptr<Backend> backend = std::make_unique<BatchBackend>();
    return backend;
}

}  // namespace

Backend& CurrentBackend()
{
    return *Slot();
}

std::unique_ptr<Backend> InstallBackend(std::unique_ptr<Backend> backend)
{
    // Ownership of the old backend passes to the caller. ScopedBackend keeps it and puts it back
    // in its destructor, so nested scopes unwind in order.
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

DialogResult RunParameters(RenderParameters& parameters)
{
    return CurrentBackend().RunParameters(parameters);
}

void RunRenderWindow(RenderSession& session)
{
    CurrentBackend().RunRenderWindow(session);
}

void ProcessPendingEvents()
{
    CurrentBackend().ProcessPendingEvents();
}

const char* ProgramName()
{
    // The GNU C library's name for the last path component of argv[0].
    return program_invocation_short_name;
}

void ShowAbout(const AboutContent& about)
{
    CurrentBackend().ShowAbout(about);
}

void Backend::ShowAbout(const AboutContent& about)
{
    std::string text = about.version + "\n" + about.secondLine + "\n" + about.launch + "\n" + about.contacts;
    for (const AboutLink& link : about.links)
        text += "\n" + link.caption + " " + link.address;
    ShowMessage(Message{text, about.caption, Buttons::Ok, Icon::Information});
}

void PrintMessage(FILE* stream, const Message& message)
{
    std::string text = message.text;
    for (char& c : text)
        if (c == '\r')
            c = ' ';
    std::fprintf(stream, "%s: %s\n", ProgramName(), text.c_str());
    std::fflush(stream);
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

bool IsValidWidth(unsigned width)
{
    return width >= RenderParameters::kMinWidth && width <= RenderParameters::kMaxWidth;
}

std::string WidthRangeMessage()
{
    return "Please enter an integer between " + std::to_string(RenderParameters::kMinWidth) + " and " +
           std::to_string(RenderParameters::kMaxWidth) + ".";
}

bool IsValidFrameRate(float rate)
{
    // NaN and infinity are refused along with zero and negative rates.
    return std::isfinite(rate) && rate > 0.0f && rate <= RenderParameters::kMaxFrameRate;
}

std::string FrameRateRangeMessage()
{
    char text[96];
    std::snprintf(text, sizeof text, "Please enter a frame rate above 0 and at most %g.",
                  RenderParameters::kMaxFrameRate);
    return text;
}

std::string WithMovieExtension(const std::string& name, int outputFormat)
{
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    // A dot counts only after the last slash: "/tmp/a.b/clip" becomes "/tmp/a.b/clip.mov", and
    // "clip.avi" with format 1 becomes "clip.wmv".
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string kept = hasDot ? name.substr(0, dot + 1) : name + ".";
    return kept + (outputFormat == 1 ? "wmv" : "mov");
}

ScopedBackend::ScopedBackend(std::unique_ptr<Backend> backend) : previous(InstallBackend(std::move(backend))) {}

ScopedBackend::~ScopedBackend()
{
    InstallBackend(std::move(previous));
}

}  // namespace platform::ui
