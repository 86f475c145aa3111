#include "StrobixDlg.h"

#include "AppIcon.h"
#include "CAboutDlg.h"
#include "DialogUnits.h"
#include "Messages.h"
#include "wndPrev.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace ui = platform::ui;

namespace {

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

QLabel* Label(QWidget* parent, QRect at, const char* text, const char* name = nullptr)
{
    auto* label = new QLabel(Text(text), parent);
    label->setGeometry(at);
    if (name)
        label->setObjectName(name);
    return label;
}

// "Current:" and "Total:": bordered and right-aligned.
void BoxLabel(QWidget* parent, QRect at, const char* text)
{
    QLabel* label = Label(parent, at, text);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QLineEdit* ReadOnlyEdit(QWidget* parent, QRect at, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(at);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QPushButton* Button(QWidget* parent, QRect at, const char* text, const char* name)
{
    auto* button = new QPushButton(Text(text), parent);
    button->setGeometry(at);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

int Clamped(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

}  // namespace

StrobixDlg::StrobixDlg(ui::RenderSession& session, ui::AboutContent about, QWidget* parent)
    : TrayDlg(parent), session(session), about(std::move(about))
{
    setFont(DialogUnits::WindowFont());
    setWindowTitle(Text(messages::kRenderCaption));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon::Icon());
    SetTrayIcon(AppIcon::Icon());
    CreateControls();
    CreateTrayMenu();
    ShowJob();
    Refresh();
    idleTimer.setInterval(0);
    connect(&idleTimer, &QTimer::timeout, this, &StrobixDlg::OnIdleTurn);
}

void StrobixDlg::CreateControls()
{
    const DialogUnits units(font());
    setFixedSize(units.Size(329, 276));
    preview = new wndPrev(this);
    preview->setObjectName("preview");
    preview->setGeometry(units.Rect(4, 3, 320, 198));
    Label(this, units.Rect(30, 207, 37, 8), messages::kFrameRateLabel);
    frameRate = Label(this, units.Rect(73, 207, 29, 8), "24.00", "frameRate");
    Label(this, units.Rect(129, 207, 22, 8), messages::kWidthLabel);
    widthLabel = Label(this, units.Rect(157, 207, 30, 8), "0", "width");
    Label(this, units.Rect(227, 207, 26, 8), messages::kQualityLabel);
    quality = Label(this, units.Rect(260, 207, 47, 8), messages::kQualityNames[0], "quality");
    Label(this, units.Rect(30, 217, 55, 8), messages::kMovieFileNameLabel);
    movieFileName = ReadOnlyEdit(this, units.Rect(98, 217, 220, 12), "movieFileName");
    movieFileName->setFrame(false);
    (new QGroupBox(this))->setGeometry(units.Rect(4, 227, 320, 44));
    BoxLabel(this, units.Rect(7, 236, 36, 14), messages::kCurrentLabel);
    current = ReadOnlyEdit(this, units.Rect(45, 236, 40, 14), "current");
    currentFile = ReadOnlyEdit(this, units.Rect(87, 236, 107, 14), "currentFile");
    currentFile->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(this, units.Rect(196, 236, 67, 14), messages::kFramesDropped);
    QPushButton* cancel = Button(this, units.Rect(267, 236, 54, 14), messages::kCancelButton, "cancel");
    BoxLabel(this, units.Rect(7, 252, 36, 14), messages::kTotalLabel);
    total = ReadOnlyEdit(this, units.Rect(45, 252, 40, 14), "total");
    progress = new QProgressBar(this);
    progress->setObjectName("progress");
    progress->setGeometry(units.Rect(87, 252, 107, 14));
    progress->setTextVisible(false);
    pause = Button(this, units.Rect(196, 252, 67, 14), messages::kPauseButton, "pause");
    pause->setCheckable(true);
    QPushButton* close = Button(this, units.Rect(267, 252, 54, 14), messages::kCloseButton, "close");

    connect(cancel, &QPushButton::clicked, this, &StrobixDlg::reject);
    connect(close, &QPushButton::clicked, this, &StrobixDlg::accept);
    connect(pause, &QPushButton::clicked, this, &StrobixDlg::TogglePause);
}

void StrobixDlg::CreateTrayMenu()
{
    QMenu& menu = TrayMenu();
    connect(menu.addAction(Text(messages::kCancelButton)), &QAction::triggered, this, &StrobixDlg::reject);
    connect(menu.addAction(Text(messages::kStopItem)), &QAction::triggered, this, &StrobixDlg::accept);
    pauseItem = menu.addAction(Text(messages::kPauseButton));
    pauseItem->setCheckable(true);
    connect(pauseItem, &QAction::triggered, this, &StrobixDlg::TogglePause);
    connect(&menu, &QMenu::aboutToShow, this, [this] { pauseItem->setChecked(session.Status().paused); });
}

void StrobixDlg::ShowJob()
{
    const ui::RenderLabels labels = session.Labels();
    frameRate->setText(QString::fromStdString(labels.frameRate));
    widthLabel->setText(QString::fromStdString(labels.width));
    quality->setText(QString::fromStdString(labels.quality));
    movieFileName->setText(QString::fromStdString(labels.movieFileName));
    movieFileName->setCursorPosition(0);
    progress->setRange(0, Clamped(session.Status().frameTotal));
}

void StrobixDlg::Refresh()
{
    const ui::RenderStatus status = session.Status();
    // The last turn counts the end of the list too.
    current->setText(QString::number(std::min(status.frameCounter, status.frameTotal)));
    total->setText(QString::number(status.frameTotal));
    progress->setValue(Clamped(std::min(status.frameCounter - 1, status.frameTotal)));
    currentFile->setText(QString::fromStdString(status.currentPath));
    currentFile->end(false);
    pause->setChecked(status.paused);
    pauseItem->setChecked(status.paused);
    SetTip(QString::fromStdString(messages::With(messages::kTrayTip, std::to_string(status.percent))));
    // Once per frame step: during the step, or after it when the step
    // showed none (a frame error releases the image before its question).
    if (status.frameCounter == previewCounter)
        return;
    previewCounter = status.frameCounter;
    preview->SetFrame(session.Preview());
    preview->repaint();
}

void StrobixDlg::Run()
{
    if (!session.IsRunning())
        return;
    setWindowModality(Qt::ApplicationModal);
    show();
    idleTimer.start();
    loop.exec();
}

void StrobixDlg::OnIdleTurn()
{
    idleTimer.stop();
    ++nesting;
    session.OnIdle();
    --nesting;
    Refresh();
    Continue();
}

void StrobixDlg::Continue()
{
    if (nesting > 0)
        return;
    if (session.IsRunning()) {
        idleTimer.start();
        return;
    }
    idleTimer.stop();
    HideIcon();
    hide();
    loop.quit();
}

void StrobixDlg::RunCommand(void (ui::RenderSession::*command)())
{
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
    event->ignore();
    if (session.IsRunning())
        reject();
}

void StrobixDlg::RestoreFromTray()
{
    if (!minimiseToTray || !HideIcon())
        return;
    show();
    pause->setChecked(session.Status().paused);
}

void StrobixDlg::OnTrayLeftClick()
{
    RestoreFromTray();
}

void StrobixDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    connect(menu.addAction(Text(messages::kAboutItem)), &QAction::triggered, this, &StrobixDlg::ShowAbout);
    menu.exec(event->globalPos());
}

void StrobixDlg::ShowAbout()
{
    CAboutDlg dialog(about, this);
    dialog.exec();
}
