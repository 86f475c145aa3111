// Takes screenshots of the windows for a person to look at: the rendering
// parameters dialog, the render window in the middle of rendering the demo
// frames (the preview showing one), and the about box, each saved as a PNG
// in the output folder. It needs a display: scripts/screenshots.sh runs it
// under Xvfb.
#include "AboutBox.h"
#include "CAboutDlg.h"
#include "DlgParam.h"
#include "QtBackend.h"
#include "RenderDriver.h"
#include "StrobixDlg.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <string>

namespace ui = platform::ui;

namespace {

constexpr long long kShotFrame = 20;

bool Shoot(QWidget& window, const std::string& path)
{
    if (!window.isVisible())
        window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QTest::qWait(200);
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    if (shot.isNull() || !shot.save(QString::fromStdString(path), "PNG"))
        return false;
    std::printf("strobix-screenshots: %s\n", path.c_str());
    return true;
}

// The render driver's session that ends, without questions, once the
// screenshot has been taken in the middle of the render.
class ShotSession : public ui::RenderSession {
public:
    ShotSession(RenderDriver& driver, std::string path) : driver(driver), path(std::move(path)) {}

    void OnIdle() override
    {
        driver.OnIdle();
        if (driver.Status().frameCounter < kShotFrame)
            return;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<StrobixDlg*>(widget); window && window->isVisible()) {
                window->Refresh();
                shot = Shoot(*window, path);
            }
        done = true;
    }
    void TogglePause() override { driver.TogglePause(); }
    void Stop() override { driver.Stop(); }
    void Cancel() override { driver.Cancel(); }
    void StopOnSignal(int signalNumber) override { driver.StopOnSignal(signalNumber); }
    bool IsRunning() const override { return !done && driver.IsRunning(); }
    ui::RenderStatus Status() const override { return driver.Status(); }
    std::string Summary() const override { return driver.Summary(); }
    ui::RenderLabels Labels() const override { return driver.Labels(); }
    ui::PreviewFrame Preview() const override { return driver.Preview(); }

    bool shot = false;

private:
    RenderDriver& driver;
    std::string path;
    bool done = false;
};

bool ShootParameters(const std::string& folder)
{
    ui::RenderParameters parameters;
    parameters.frameRate = 24.0f;
    parameters.sequences = 2;
    parameters.frames = 49;
    parameters.movieFileName = folder + "/untitled.mov";
    parameters.width = 640;
    DlgParam dialog(parameters);
    return Shoot(dialog, folder + "/parameters.png");
}

bool ShootRender(const std::string& folder, const std::string& frames)
{
    RenderJob job;
    job.frameRate = 24.0f;
    job.movieFileName = folder + "/screenshot.mov";
    job.movieWidth = 640;
    job.frameHeader.width = 640;
    job.frameHeader.bitCount = 32;
    job.frames.Append(std::make_unique<Sequence>("\"" + frames + "/countdown.####.tga\"\t1\t48"));
    RenderDriver driver(std::move(job), 0);
    ShotSession session(driver, folder + "/render.png");
    ui::RunRenderWindow(session);
    return session.shot;
}

bool ShootAbout(const std::string& folder)
{
    CAboutDlg dialog(AboutBox::Content());
    return Shoot(dialog, folder + "/about.png");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "Usage: strobix-screenshots OUTPUT_FOLDER DEMO_FRAMES_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    ui::ScopedBackend backend(std::make_unique<ui::QtBackend>(AboutBox::Content()));
    if (ui::PrimaryScreen().width == 0) {
        std::fprintf(stderr, "strobix-screenshots: no screen to take the windows from\n");
        return 1;
    }
    const bool taken = ShootParameters(folder) && ShootRender(folder, argv[2]) && ShootAbout(folder);
    return taken ? 0 : 1;
}
