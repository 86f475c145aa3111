#include "OffscreenToolkit.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>

OffscreenToolkit::OffscreenToolkit()
{
    if (QApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's runtime folder inside the test's sandbox.
    const std::filesystem::path runtime = std::filesystem::path(std::getenv("TMPDIR")) / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    static int argc = 1;
    static char name[] = "strobix-test";
    static char* argv[] = {name, nullptr};
    // Never deleted (Qt keeps it as its instance): at exit Qt's own globals
    // may already be gone.
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
}
