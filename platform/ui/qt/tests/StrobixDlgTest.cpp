// The render window, its preview and its tray icon on Qt's offscreen
// platform, around a session that counts its turns and records the commands.
#include "CAboutDlg.h"
#include "ModalAnswerer.h"
#include "OffscreenToolkit.h"
#include "QtBackend.h"
#include "StrobixDlg.h"
#include "wndPrev.h"

#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui = platform::ui;

namespace {

// The session counts one step per idle turn while it is running and not paused. The step that
// takes counter past total ends the run, so a finished run leaves counter at total + 1 (41 with
// the default 40).
class CountingSession : public ui::RenderSession {
public:
    void OnIdle() override
    {
        if (paused || !running)
            return;
        if (++counter > total)
            running = false;
    }
    void TogglePause() override { paused = !paused; }
    void Stop() override { Command("stop"); }
    void Cancel() override { Command("cancel"); }
    void StopOnSignal(int) override {}
    bool IsRunning() const override { return running; }
    ui::RenderStatus Status() const override
    {
        // The percentage uses integer division: counter 10 of 40 gives 25, which is the tray tip
        // the tray test expects. Total must not be zero.
        return ui::RenderStatus{counter, total, static_cast<int>(counter * 100 / total), "/shots/a.0001.tga", paused};
    }
    std::string Summary() const override { return {}; }
    ui::RenderLabels Labels() const override { return {"24.00", "640", "High", "/v/clip.mov"}; }

    // A command pauses, as the render driver's questions do; ending it
    // ends the render.
    void Command(const std::string& name)
    {
        commands.push_back(name);
        paused = true;
        // With endOnCommand false, the session keeps running after a command and the window stays
        // up. With it true, the command ends the run and Run returns.
        running = !endOnCommand;
    }

    long long counter = 0;
    long long total = 40;
    bool paused = false;
    bool running = true;
    bool endOnCommand = false;
    std::vector<std::string> commands;
};

// A desktop with a tray, which can go away and come back.
class TrayRenderWindow : public StrobixDlg {
public:
    using StrobixDlg::StrobixDlg;
    using StrobixDlg::WatchTray;

    bool available = true;

protected:
    // This lets the test decide when a tray exists. The plain window in
    // WithoutATrayTheWindowMinimisesNormally depends on the platform reporting no tray.
    bool TrayAvailable() const override { return available; }
};

class StrobixDlgTest : public testing::Test {
protected:
    OffscreenToolkit toolkit;
    ui::ScopedBackend backend{std::make_unique<ui::QtBackend>(ui::AboutContent{})};
    CountingSession session;
};

ui::PreviewFrame Frame(const std::vector<unsigned char>& pixels, int width, int rows, int bitmapHeight)
{
    return ui::PreviewFrame{pixels.data(), pixels.size(), width, rows, width, bitmapHeight};
}

}  // namespace

TEST(Preview, FitsTheFrameCentredKeepingItsAspect)
{
    struct Case { const char* name; int width; int rows; int bitmapHeight; QRect fitted; };
    // The area is 320 x 198. A 4:3 frame scales to 198 high and 264 wide, with (320 - 264) / 2 =
    // 28 on each side, so it spans x 28..291. Heights come from bitmapHeight: 240 rows of 480 take
    // 198 * 240 / 480 = 99 lines from the top, and 960 rows are cut to the bitmap's 480.
    const Case cases[] = {
        {"4:3 gets bars left and right", 640, 480, 480, QRect(QPoint(28, 0), QPoint(291, 197))},
        {"2.39:1 gets bars above and below", 956, 400, 400, QRect(QPoint(0, 32), QPoint(319, 165))},
        {"a frame of half the rows is shrunk from the top", 640, 240, 480, QRect(QPoint(28, 0), QPoint(291, 98))},
        {"more rows than the bitmap are cut", 640, 960, 480, QRect(QPoint(28, 0), QPoint(291, 197))},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> pixels(static_cast<size_t>(c.width) * c.rows * 4);
        EXPECT_EQ(wndPrev::FitRect(QSize(320, 198), Frame(pixels, c.width, c.rows, c.bitmapHeight)), c.fitted)
            << c.name;
    }
    // A default frame yields an empty rectangle.
    EXPECT_TRUE(wndPrev::FitRect(QSize(320, 198), ui::PreviewFrame{}).isEmpty());
    // A buffer shorter than its rows shows only the rows it holds.
    const std::vector<unsigned char> short_(640 * 4 * 120);
    // A buffer that holds 120 rows of the 480 gives 198 * 120 / 480 = 49 lines.
    EXPECT_EQ(wndPrev::FitRect(QSize(320, 198), Frame(short_, 640, 480, 480)).height(), 198 * 120 / 480);
}

TEST(Preview, PaintsTheFrameInItsColoursBetweenBars)
{
    OffscreenToolkit toolkit;
    // Pure red as the bytes blue, green, red, alpha.
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 4 * 3; ++i)
        pixels.insert(pixels.end(), {0, 0, 255, 255});
    wndPrev preview;
    preview.resize(322, 200);
    preview.SetFrame(Frame(pixels, 4, 3, 3));
    const QImage shown = preview.grab().toImage();
    // In the 322 x 200 widget, the centre (161, 100) lies inside the frame. A 4:3 frame leaves
    // bars at the sides, and x = 10 falls in the left bar.
    EXPECT_EQ(shown.pixelColor(161, 100), QColor(255, 0, 0));
    EXPECT_NE(shown.pixelColor(10, 100), QColor(255, 0, 0));
}

TEST(Preview, PaintsABottomFirstFrameUpright)
{
    OffscreenToolkit toolkit;
    // Four rows stored bottom row first: blue in the lower half, red on top.
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 8 * 2; ++i)
        pixels.insert(pixels.end(), {255, 0, 0, 255});
    for (int i = 0; i < 8 * 2; ++i)
        pixels.insert(pixels.end(), {0, 0, 255, 255});
    wndPrev preview;
    preview.resize(322, 200);
    ui::PreviewFrame frame = Frame(pixels, 8, 4, 4);
    frame.bottomFirst = true;
    preview.SetFrame(frame);
    const QImage shown = preview.grab().toImage();
    // The points y = 60 and y = 140 lie on either side of the middle of the 200-high widget, in
    // the picture's upper and lower halves.
    EXPECT_EQ(shown.pixelColor(161, 60), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(161, 140), QColor(0, 0, 255));
}

TEST_F(StrobixDlgTest, RunsTheSessionToItsEndShowingProgress)
{
    StrobixDlg window(session, {});
    window.Run();
    EXPECT_FALSE(session.IsRunning());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Strobix Render");
    // The controls keep the last refresh made while the session ran, which reads 40 of 40. The
    // final turn takes counter to 41 and ends the run.
    EXPECT_EQ(window.findChild<QLineEdit*>("current")->text(), "40");
    EXPECT_EQ(window.findChild<QLineEdit*>("total")->text(), "40");
    EXPECT_EQ(window.findChild<QProgressBar*>("progress")->value(), 40);
    EXPECT_EQ(window.findChild<QLineEdit*>("movieFileName")->text(), "/v/clip.mov");
    EXPECT_EQ(window.findChild<QLineEdit*>("currentFile")->text(), "/shots/a.0001.tga");
}

TEST_F(StrobixDlgTest, ButtonsAndCloseBoxReachTheSession)
{
    struct Case { const char* name; std::function<void(StrobixDlg&)> press; const char* command; };
    // Escape and the close box both reach Cancel like the Cancel button does; only Close stops.
    const Case cases[] = {
        {"Close", [](StrobixDlg& w) { QTest::mouseClick(w.findChild<QPushButton*>("close"), Qt::LeftButton); },
         "stop"},
        {"Cancel", [](StrobixDlg& w) { QTest::mouseClick(w.findChild<QPushButton*>("cancel"), Qt::LeftButton); },
         "cancel"},
        {"Escape", [](StrobixDlg& w) { QTest::keyClick(&w, Qt::Key_Escape); }, "cancel"},
        {"close box", [](StrobixDlg& w) { w.close(); }, "cancel"},
    };
    for (const Case& c : cases) {
        CountingSession counting;
        // The large total means the run cannot end on its own before the press. endOnCommand lets
        // the single command end it so that Run returns.
        counting.total = 1000000;
        counting.endOnCommand = true;
        StrobixDlg window(counting, {});
        ModalAnswerer answerer([](const QString&) { return QMessageBox::Ok; });
        // The press happens once, after a few turns; later steps find a command already recorded
        // and do nothing.
        answerer.step = [&] {
            if (counting.counter > 3 && counting.commands.empty())
                c.press(window);
        };
        window.Run();
        ASSERT_EQ(counting.commands.size(), 1u) << c.name;
        EXPECT_EQ(counting.commands[0], c.command) << c.name;
        // The command ended the run, not the count.
        EXPECT_LT(counting.counter, counting.total) << c.name;
    }
}

TEST_F(StrobixDlgTest, PauseHoldsTheTurnsUntilPressedAgain)
{
    StrobixDlg window(session, {});
    QPushButton* pause = window.findChild<QPushButton*>("pause");
    long long pausedAt = -1;
    ModalAnswerer answerer([](const QString&) { return QMessageBox::Ok; });
    // Everything runs inside one step. The first click pauses, 100 ms of events pass without
    // counting, and the second click resumes, after which the run goes on to total + 1.
    answerer.step = [&] {
        if (session.counter >= 5 && pausedAt < 0) {
            QTest::mouseClick(pause, Qt::LeftButton);
            pausedAt = session.counter;
            EXPECT_TRUE(pause->isChecked());
            // qWait processes events, so idle turns would advance the counter here if the pause
            // did not hold them.
            QTest::qWait(100);
            EXPECT_EQ(session.counter, pausedAt);
            QTest::mouseClick(pause, Qt::LeftButton);
            EXPECT_FALSE(pause->isChecked());
        }
    };
    window.Run();
    EXPECT_GE(pausedAt, 5);
    EXPECT_EQ(session.counter, session.total + 1);
}

TEST_F(StrobixDlgTest, TrayMenuOffersCancelStopAndPause)
{
    StrobixDlg window(session, {});
    QMenu& menu = window.TrayMenu();
    // The session is paused before aboutToShow, and the menu must then show Pause as checked.
    session.paused = true;
    emit menu.aboutToShow();
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Cancel");
    EXPECT_EQ(items[1]->text(), "Stop");
    EXPECT_EQ(items[2]->text(), "Pause");
    // Stop is the second entry, which TrayDlg::PrepareMenu makes the default.
    EXPECT_EQ(menu.defaultAction(), items[1]);
    EXPECT_TRUE(items[2]->isChecked());

    items[1]->trigger();
    items[0]->trigger();
    // Commands reach the session in trigger order. endOnCommand is false, so the session keeps
    // running throughout.
    EXPECT_EQ(session.commands, (std::vector<std::string>{"stop", "cancel"}));
}

TEST_F(StrobixDlgTest, WithoutATrayTheWindowMinimisesNormally)
{
    StrobixDlg window(session, {});
    window.show();
    // A plain StrobixDlg gets the platform's own answer of no tray, so ShowIcon fails and the
    // window stays minimised and visible.
    window.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(window.IsInTray());
}

TEST_F(StrobixDlgTest, MinimisingHidesIntoTheTrayAndAClickBringsItBack)
{
    TrayRenderWindow window(session, {});
    window.show();
    session.counter = 10;
    // With counter at 10 of 40, the tip reads 25% after this refresh.
    window.Refresh();
    window.showMinimized();
    // This runs the zero-delay timer that changeEvent started, which hides the window.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.IsInTray());
    EXPECT_EQ(window.TrayIcon().toolTip(), "25%");

    // The panel restarts: the icon is added again once the tray is back.
    window.available = false;
    // The first WatchTray records the tray as gone, and hiding the icon stands for the panel
    // losing it. The second WatchTray sees the tray back and shows the icon again.
    window.WatchTray();
    window.TrayIcon().hide();
    window.available = true;
    window.WatchTray();
    EXPECT_TRUE(window.TrayIcon().isVisible());
    EXPECT_TRUE(window.IsInTray());

    // A left-click arrives as Trigger, which reaches OnTrayLeftClick and brings the window back
    // out of the tray.
    emit window.TrayIcon().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.IsInTray());
    EXPECT_FALSE(window.isMinimized());

    // Stop from the tray menu shows the window before its question.
    window.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.isVisible());
    // Entry 1 is Stop. The window comes back before the command runs, and CountingSession's
    // command pauses, so the Pause button then shows as checked.
    window.TrayMenu().actions()[1]->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.IsInTray());
    EXPECT_TRUE(window.findChild<QPushButton*>("pause")->isChecked());
}

TEST_F(StrobixDlgTest, RightClickOffersTheAboutBox)
{
    StrobixDlg window(session, ui::AboutContent{"About Strobix", "Strobix Version 2.0", "", "", "Contacts", {}});
    window.show();
    QString aboutTitle;
    ModalAnswerer answerer([](const QString&) { return QMessageBox::Ok; });
    // The step handles two windows in turn. First comes the context menu: its first item is
    // checked, the menu is closed and the item triggered. Then comes the about box that the item
    // opens, which is accepted so that its modal loop ends.
    answerer.step = [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QAction* item = menu->actions().value(0);
            EXPECT_EQ(item->text(), "&About Strobix...");
            menu->close();
            item->trigger();
        } else if (auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
            aboutTitle = about->windowTitle();
            about->accept();
        }
    };
    // sendEvent delivers the event synchronously, so the menu and the about box both run inside
    // this call and aboutTitle is set once it returns.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), window.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&window, &click);
    EXPECT_EQ(aboutTitle, "About Strobix");
}
