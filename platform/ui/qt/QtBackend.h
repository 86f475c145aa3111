#pragma once
// The backend for a desktop: message boxes, the parameters dialog, the
// render window and the about box as Qt windows. The toolkit starts at the
// first window, so a run that shows none never connects to the display.
#include "UserInterface.h"

#include <memory>

class QApplication;
class QWidget;
class StrobixDlg;

namespace platform::ui {

class QtBackend : public Backend {
public:
    // about: the about box that the render window's context menu offers.
    explicit QtBackend(AboutContent about);
    ~QtBackend() override;

    Answer ShowMessage(const Message& message) override;
    ScreenSize PrimaryScreen() const override;
    bool IsInteractive() const override { return true; }
    DialogResult RunParameters(RenderParameters& parameters) override;
    void RunRenderWindow(RenderSession& session) override;
    // Paints the render window, leaving the user's input for the turn
    // between two frames.
    void ProcessPendingEvents() override;
    void ShowAbout(const AboutContent& about) override;

    // Shows message in a modal box over parent (none: over nothing) and
    // returns the button pressed; the toolkit must be running.
    static Answer RunBox(const Message& message, QWidget* parent);

private:
    void StartToolkit() const;

    AboutContent about;
    mutable std::unique_ptr<QApplication> application;
    StrobixDlg* renderWindow = nullptr;
};

}  // namespace platform::ui
