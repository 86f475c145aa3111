/*
 * Implements the tray side of the dialog. The constructor connects the icon's activation to
 * OnTrayLeftClick, the menu's aboutToShow to PrepareMenu, and a repeating watch timer to
 * WatchTray. When the window becomes minimised and minimiseToTray is set, changeEvent calls
 * ShowIcon and then hides the window on a later turn. ShowIcon and HideIcon keep inTray in step
 * with the icon and start or stop the watch along with it.
 */
#include "TrayDlg.h"

#include <QEvent>

TrayDlg::TrayDlg(QWidget* parent) : QDialog(parent), trayIcon(this)
{
    trayIcon.setContextMenu(&trayMenu);
    connect(&trayIcon, &QSystemTrayIcon::activated, this, &TrayDlg::OnActivated);
    connect(&trayMenu, &QMenu::aboutToShow, this, &TrayDlg::PrepareMenu);
    trayWatch.setInterval(kTrayWatchMilliseconds);
    connect(&trayWatch, &QTimer::timeout, this, &TrayDlg::WatchTray);
}

bool TrayDlg::TrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayDlg::ShowIcon()
{
    if (inTray)
        return true;
    if (!TrayAvailable())
        return false;
    trayIcon.show();
    inTray = true;
    // Set here so that the first WatchTray tick after showing does not treat the tray as newly
    // back and show the icon a second time.
    trayWasAvailable = true;
    trayWatch.start();
    return true;
}

bool TrayDlg::HideIcon()
{
    if (!inTray)
        return false;
    trayIcon.hide();
    inTray = false;
    trayWatch.stop();
    return true;
}

void TrayDlg::WatchTray()
{
    const bool available = TrayAvailable();
    // The icon is shown again only when the tray goes from gone to present; otherwise it would be
    // hidden and shown every 1000 ms.
    if (available && !trayWasAvailable) {
        trayIcon.hide();
        trayIcon.show();
    }
    trayWasAvailable = available;
}

void TrayDlg::SetTip(const QString& tip)
{
    trayIcon.setToolTip(tip.left(kMaxTipLength));
}

void TrayDlg::SetTrayIcon(const QIcon& icon)
{
    trayIcon.setIcon(icon);
}

void TrayDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !minimiseToTray || !isMinimized())
        return;
    // Without a tray the window stays minimised on the taskbar.
    if (!ShowIcon())
        return;
    // Once the state change is over, which may still show the window.
    QTimer::singleShot(0, this, [this] {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        hide();
    });
}

void TrayDlg::OnActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        OnTrayLeftClick();
}

void TrayDlg::PrepareMenu()
{
    const QList<QAction*> actions = trayMenu.actions();
    // With fewer than two actions, the menu's default action is left as it was.
    if (actions.size() > 1)
        trayMenu.setDefaultAction(actions[1]);
}
