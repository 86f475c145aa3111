#pragma once
// The render window "Strobix Render": runs a render session one frame per
// idle turn of the event loop and shows its progress and preview. Close
// stops the render keeping the movie, Cancel (also Escape and the close box)
// cancels it, Pause pauses it; minimised it hides in the tray, whose menu
// offers the same commands. A right-click opens the about box.
#include "TrayDlg.h"
#include "UserInterface.h"

#include <QEventLoop>
#include <QTimer>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class wndPrev;

class StrobixDlg : public TrayDlg {
    Q_OBJECT

public:
    StrobixDlg(platform::ui::RenderSession& session, platform::ui::AboutContent about, QWidget* parent = nullptr);

    // Shows the window and runs it modally until the session stops running.
    void Run();
    // Copies the session's counters, current file and pause state into the
    // controls, and its frame into the preview when a step has begun since.
    void Refresh();

public slots:
    // Close (and Enter): stop the render, keeping the movie.
    void accept() override;
    // Cancel (and Escape): cancel the render, removing the movie.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void OnTrayLeftClick() override;

private:
    void CreateControls();
    void ShowJob();
    void CreateTrayMenu();
    void OnIdleTurn();
    void TogglePause();
    // Runs a command of the session with the idle turns held, the window
    // back from the tray first.
    void RunCommand(void (platform::ui::RenderSession::*command)());
    // Restarts the idle turns, or ends the window when the render is over.
    void Continue();
    void RestoreFromTray();
    void ShowAbout();

    platform::ui::RenderSession& session;
    platform::ui::AboutContent about;
    QTimer idleTimer;
    QEventLoop loop;
    // Idle turns and commands under way: questions they ask run event loops
    // of their own, in which no other turn may start.
    int nesting = 0;
    // The frame step whose frame the preview shows.
    long long previewCounter = -1;

    wndPrev* preview = nullptr;
    QLabel* frameRate = nullptr;
    QLabel* widthLabel = nullptr;
    QLabel* quality = nullptr;
    QLineEdit* movieFileName = nullptr;
    QLineEdit* current = nullptr;
    QLineEdit* currentFile = nullptr;
    QLineEdit* total = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* pause = nullptr;
    QAction* pauseItem = nullptr;
};
