#pragma once
// A dialog that minimises into the tray: minimising hides the window and
// shows its tray icon, whose right-click menu the window fills and whose
// left-click the window handles. Without a tray the window minimises
// normally.
#include <QDialog>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

class TrayDlg : public QDialog {
    Q_OBJECT

public:
    // The tip's longest text.
    static constexpr int kMaxTipLength = 63;

    explicit TrayDlg(QWidget* parent = nullptr);

    // Adds the icon to the tray; false when there is no tray.
    bool ShowIcon();
    // Takes the icon out of the tray; false when it was not there.
    bool HideIcon();
    bool IsInTray() const { return inTray; }
    void SetTip(const QString& tip);
    void SetTrayIcon(const QIcon& icon);
    QMenu& TrayMenu() { return trayMenu; }
    QSystemTrayIcon& TrayIcon() { return trayIcon; }

    // Minimising hides the window into the tray (on after construction).
    bool minimiseToTray = true;

    // How often the tray's availability is checked while the icon is in it.
    static constexpr int kTrayWatchMilliseconds = 1000;

protected:
    // True when the desktop offers a tray.
    virtual bool TrayAvailable() const;
    virtual void OnTrayLeftClick() {}
    void changeEvent(QEvent* event) override;
    // Adds the icon again when the tray has come back (the desktop's panel
    // restarted) while the icon was meant to be in it.
    void WatchTray();

private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    // The second entry is the menu's default (bold) item.
    void PrepareMenu();

    QSystemTrayIcon trayIcon;
    QMenu trayMenu;
    bool inTray = false;
    QTimer trayWatch;
    bool trayWasAvailable = true;
};
