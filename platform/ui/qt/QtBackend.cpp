/*
 * Implements the Backend with Qt widgets. Each method that shows a window first calls
 * StartToolkit, which creates a QApplication only if none exists, and then runs its dialog
 * modally. While RunRenderWindow is inside its loop, renderWindow points at the window on its
 * stack. Messages and ProcessPendingEvents use it to repaint that window, and message boxes are
 * parented to it.
 */
#include "QtBackend.h"

#include "CAboutDlg.h"
#include "DlgParam.h"
#include "StrobixDlg.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>


namespace platform::ui {
namespace {

QMessageBox::Icon BoxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::None: break;
    }
    // Any other value, including None, gives no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok: break;
    }
    return QMessageBox::Ok;
}

Answer AnswerOf(int button)
{
    switch (button) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    // Any other result of exec maps to Ok.
    default: return Answer::Ok;
    }
}

}  // namespace

QtBackend::QtBackend(AboutContent about) : about(std::move(about)) {}

QtBackend::~QtBackend() = default;

void QtBackend::StartToolkit() const
{
    // A QApplication made elsewhere is reused and not owned; application then stays null.
    if (QApplication::instance())
        return;
    // QApplication keeps references to these for its whole life.
    static int argc = 1;
    static char name[] = "strobix";
    static char* argv[] = {name, nullptr};
    // Kept in a mutable member so that const methods such as PrimaryScreen can start the toolkit;
    // it is destroyed with the backend.
    application = std::make_unique<QApplication>(argc, argv);
    // Windows hidden in the tray or closed between dialogs must not end the
    // program's event loops.
    QApplication::setQuitOnLastWindowClosed(false);
}

Answer QtBackend::ShowMessage(const Message& message)
{
    StartToolkit();
    // The render window shows the pause that a question puts the render in.
    if (renderWindow)
        renderWindow->Refresh();
    return RunBox(message, renderWindow);
}

Answer QtBackend::RunBox(const Message& message, QWidget* parent)
{
    QMessageBox box(BoxIcon(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), BoxButtons(message.buttons), parent);
    // For Yes/No and Yes/No/Cancel boxes, Yes is the default button that Enter picks.
    if (message.buttons != Buttons::Ok)
        box.setDefaultButton(QMessageBox::Yes);
    return AnswerOf(box.exec());
}

ScreenSize QtBackend::PrimaryScreen() const
{
    StartToolkit();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return ScreenSize{screen->size().width(), screen->size().height()};
}

DialogResult QtBackend::RunParameters(RenderParameters& parameters)
{
    StartToolkit();
    DlgParam dialog(parameters);
    // Anything other than an accepted dialog counts as Cancel.
    return dialog.exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel;
}

void QtBackend::RunRenderWindow(RenderSession& session)
{
    StartToolkit();
    StrobixDlg window(session, about);
    // The window lives in this stack frame, so the pointer is set only while Run blocks and is
    // cleared before the window is destroyed.
    renderWindow = &window;
    window.Run();
    renderWindow = nullptr;
}

void QtBackend::ProcessPendingEvents()
{
    if (!renderWindow)
        return;
    renderWindow->Refresh();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtBackend::ShowAbout(const AboutContent& shown)
{
    StartToolkit();
    // Shows the content passed in, not the stored about, and has no parent window.
    CAboutDlg dialog(shown);
    dialog.exec();
}

}  // namespace platform::ui
