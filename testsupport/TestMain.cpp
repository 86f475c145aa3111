// Entry point of every test program: relocates the registry hives, the
// temporary folder, the configuration folder, the desktop and HOME into a
// sandbox under the build tree before any test runs, so that no test ever
// touches the real user's files, whether started by CTest or by hand. CTest
// runs the cases of a program as parallel processes, so each process gets a
// sandbox of its own; it is removed when every test passed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void Relocate(const char* variable, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    setenv(variable, folder.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path sandbox = std::filesystem::path(STROBIX_TEST_SANDBOX) / std::to_string(getpid());
    std::filesystem::remove_all(sandbox);
    Relocate("STROBIX_REGISTRY_DIR", sandbox / "registry");
    Relocate("TMPDIR", sandbox / "tmp");
    Relocate("XDG_CONFIG_HOME", sandbox / "config");
    Relocate("XDG_DESKTOP_DIR", sandbox / "Desktop");
    Relocate("HOME", sandbox / "home");
    // The program under test never opens windows on the desktop of whoever
    // runs the tests; the window tests choose Qt's offscreen platform.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("STROBIX_SOURCE_DIR", STROBIX_SOURCE_DIR, 1);
    setenv("STROBIX_BIN_DIR", STROBIX_BIN_DIR, 1);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (result == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(sandbox, ignored);
    }
    return result;
}
