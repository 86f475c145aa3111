/*
 * Drives the render window. Run shows it application-modal and spins a private event loop in which
 * a zero-interval timer calls the session's OnIdle once per turn, then refreshes counts, progress
 * and preview from session.Status(). Stop and Cancel, whether from the buttons, the tray menu or
 * the close box, go through RunCommand. Once the session stops running, Continue hides the window
 * and tray icon and quits the loop, so Run returns. nesting counts calls into the session still on
 * the stack, so Continue acts only in the outermost one.
 */
#include "StrobixDlg.h"

#include "AppIcon.h"
#include "CAboutDlg.h"
#include "DialogControls.h"
#include "DialogUnits.h"
#include "Messages.h"
#include "wndPrev.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace ui = platform::ui;

namespace {

int Clamped(long long value)
{
    // Frame counts are long long; negatives and values beyond int are pinned into the progress
    // bar's int range, e.g. -1 gives 0.
    return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

}  // namespace

StrobixDlg::StrobixDlg(ui::RenderSession& session, ui::AboutContent about, QWidget* parent)
    : TrayDlg(parent), session(session), about(std::move(about))
{
    setFont(DialogUnits::WindowFont());
    setWindowTitle(messages::kRenderCaption);
    // Title, system menu, minimise and close buttons only; there is no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon::Icon());
    SetTrayIcon(AppIcon::Icon());
    CreateControls();
    CreateTrayMenu();
    // ShowJob and Refresh use both the controls and the tray menu's pauseItem, so they run only
    // after both are made.
    ShowJob();
    Refresh();
    // An interval of 0 fires whenever the loop has nothing else queued, giving one OnIdle per turn
    // of the loop.
    idleTimer.setInterval(0);
    connect(&idleTimer, &QTimer::timeout, this, &StrobixDlg::OnIdleTurn);
}

void StrobixDlg::CreateControls()
{
    DialogControls controls(*this, 329, 276);
    preview = new wndPrev(this);
    preview->setObjectName("preview");
    preview->setGeometry(controls.Units().Rect(4, 3, 320, 198));
    controls.Label(30, 207, 37, 8, messages::kFrameRateLabel);
    // Placeholder texts, replaced by the session's labels in ShowJob.
    frameRate = controls.Label(73, 207, 29, 8, "24.00", "frameRate");
    controls.Label(129, 207, 22, 8, messages::kWidthLabel);
    widthLabel = controls.Label(157, 207, 30, 8, "0", "width");
    controls.Label(227, 207, 26, 8, messages::kQualityLabel);
    quality = controls.Label(260, 207, 47, 8, messages::kQualityNames[0], "quality");
    controls.Label(30, 217, 55, 8, messages::kMovieFileNameLabel);
    movieFileName = controls.Edit(98, 217, 220, 12, "movieFileName", true);
    // A read-only edit without a frame looks like a label but still holds a path longer than its
    // width.
    movieFileName->setFrame(false);
    controls.Group(4, 227, 320, 44, QString());
    controls.BoxLabel(7, 236, 36, 14, messages::kCurrentLabel);
    current = controls.Edit(45, 236, 40, 14, "current", true);
    currentFile = controls.Edit(87, 236, 107, 14, "currentFile", true);
    currentFile->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    controls.Label(196, 236, 67, 14, messages::kFramesDropped);
    QPushButton* cancel = controls.Button(267, 236, 54, 14, messages::kCancelButton, "cancel");
    controls.BoxLabel(7, 252, 36, 14, messages::kTotalLabel);
    total = controls.Edit(45, 252, 40, 14, "total", true);
    progress = new QProgressBar(this);
    progress->setObjectName("progress");
    progress->setGeometry(controls.Units().Rect(87, 252, 107, 14));
    progress->setTextVisible(false);
    pause = controls.Button(196, 252, 67, 14, messages::kPauseButton, "pause");
    // Checkable so that it shows whether the session is paused; Refresh keeps it in step with the
    // status.
    pause->setCheckable(true);
    QPushButton* close = controls.Button(267, 252, 54, 14, messages::kCloseButton, "close");
    close->setDefault(true);

    connect(cancel, &QPushButton::clicked, this, &StrobixDlg::reject);
    connect(close, &QPushButton::clicked, this, &StrobixDlg::accept);
    connect(pause, &QPushButton::clicked, this, &StrobixDlg::TogglePause);
}

void StrobixDlg::CreateTrayMenu()
{
    QMenu& menu = TrayMenu();
    connect(menu.addAction(messages::kCancelButton), &QAction::triggered, this, &StrobixDlg::reject);
    connect(menu.addAction(messages::kStopItem), &QAction::triggered, this, &StrobixDlg::accept);
    pauseItem = menu.addAction(messages::kPauseButton);
    pauseItem->setCheckable(true);
    connect(pauseItem, &QAction::triggered, this, &StrobixDlg::TogglePause);
    // The tray item's check is read from the session each time the menu opens, because the pause
    // may have changed elsewhere.
    connect(&menu, &QMenu::aboutToShow, this, [this] { pauseItem->setChecked(session.Status().paused); });
}

void StrobixDlg::ShowJob()
{
    const ui::RenderLabels labels = session.Labels();
    frameRate->setText(QString::fromStdString(labels.frameRate));
    widthLabel->setText(QString::fromStdString(labels.width));
    quality->setText(QString::fromStdString(labels.quality));
    movieFileName->setText(QString::fromStdString(labels.movieFileName));
    // setText leaves the cursor at the end; moving it to 0 shows the start of a long name.
    movieFileName->setCursorPosition(0);
    // frameTotal is read only here, so the bar's maximum does not follow a total that changes
    // later.
    progress->setRange(0, Clamped(session.Status().frameTotal));
}

void StrobixDlg::Refresh()
{
    const ui::RenderStatus status = session.Status();
    // The last turn counts the end of the list too.
    current->setText(QString::number(std::min(status.frameCounter, status.frameTotal)));
    total->setText(QString::number(status.frameTotal));
    // The bar lags the counter by one: with frameTotal 10, counter 1 shows 0 and counter 11 shows
    // 10; a counter of 0 gives -1, which is clamped to 0.
    progress->setValue(Clamped(std::min(status.frameCounter - 1, status.frameTotal)));
    currentFile->setText(QString::fromStdString(status.currentPath));
    // Moves the cursor to the end without selecting, so the tail of the path stays visible.
    currentFile->end(false);
    pause->setChecked(status.paused);
    pauseItem->setChecked(status.paused);
    SetTip(QString::fromStdString(messages::With(messages::kTrayTip, std::to_string(status.percent))));
    // Once per frame step: during the step, or after it when the step
    // showed none (a frame error releases the image before its question).
    if (status.frameCounter == previewCounter)
        return;
    // Remembers the counter whose image was last fetched, so repeated Refresh calls within one
    // step do not reload the preview.
    previewCounter = status.frameCounter;
    preview->SetFrame(session.Preview());
    // repaint paints at once instead of queueing, so the frame shows even before control returns
    // to the event loop.
    preview->repaint();
}

void StrobixDlg::Run()
{
    // A session that has already finished returns at once, without showing the window.
    if (!session.IsRunning())
        return;
    setWindowModality(Qt::ApplicationModal);
    show();
    idleTimer.start();
    // Blocks until Continue calls loop.quit after the session has stopped running.
    loop.exec();
}

void StrobixDlg::OnIdleTurn()
{
    // Stopped first, so that a nested event loop opened from inside OnIdle, such as a message box,
    // cannot fire the timer and re-enter OnIdle.
    idleTimer.stop();
    ++nesting;
    session.OnIdle();
    --nesting;
    Refresh();
    Continue();
}

void StrobixDlg::Continue()
{
    // A Stop or Cancel clicked inside a nested loop only returns here; the outer call decides once
    // its session call has returned.
    if (nesting > 0)
        return;
    if (session.IsRunning()) {
        idleTimer.start();
        return;
    }
    // The session has ended: the tray icon and window go away and Run's loop ends.
    idleTimer.stop();
    HideIcon();
    hide();
    loop.quit();
}

void StrobixDlg::RunCommand(void (ui::RenderSession::*command)())
{
    // The timer is stopped and the window restored from the tray before the command, so a Stop or
    // Cancel chosen in the tray menu shows the window while the session handles it.
    idleTimer.stop();
    RestoreFromTray();
    ++nesting;
    (session.*command)();
    --nesting;
    Refresh();
    Continue();
}

void StrobixDlg::TogglePause()
{
    // The idle timer keeps firing while paused.
    session.TogglePause();
    Refresh();
}

void StrobixDlg::accept()
{
    RunCommand(&ui::RenderSession::Stop);
}

void StrobixDlg::reject()
{
    RunCommand(&ui::RenderSession::Cancel);
}

void StrobixDlg::closeEvent(QCloseEvent* event)
{
    // The close box never closes the window itself; it cancels a running render, and Continue
    // hides the window once the session has ended.
    event->ignore();
    if (session.IsRunning())
        reject();
}

void StrobixDlg::RestoreFromTray()
{
    // Restores only when minimiseToTray is set and HideIcon returns true.
    if (!minimiseToTray || !HideIcon())
        return;
    show();
    // The status may have changed while the window was hidden.
    pause->setChecked(session.Status().paused);
}

void StrobixDlg::OnTrayLeftClick()
{
    RestoreFromTray();
}

void StrobixDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    connect(menu.addAction(messages::kAboutItem), &QAction::triggered, this, &StrobixDlg::ShowAbout);
    menu.exec(event->globalPos());
}

void StrobixDlg::ShowAbout()
{
    // Parented to this window so it is modal over it; it shows the content given to the
    // constructor.
    CAboutDlg dialog(about, this);
    dialog.exec();
}
