#include "Shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace platform::shell;

namespace {

// Waits a little for a detached program to leave its trace.
std::string WaitForFile(const fs::path& path)
{
    for (int i = 0; i < 200 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path Recorder()
{
    fs::path tmp = std::getenv("TMPDIR");
    fs::path script = tmp / "record.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$TMPDIR/recorded.txt\"\n";
    fs::permissions(script, fs::perms::owner_all);
    fs::remove(tmp / "recorded.txt");
    return script;
}

}  // namespace

TEST(Shell, StartsProgramWithArgumentsLiterally)
{
    fs::path script = Recorder();
    ASSERT_TRUE(StartProgram(script.string(), {"a b", "$HOME", "100%"}));
    EXPECT_EQ(WaitForFile(script.parent_path() / "recorded.txt"), "a b\n$HOME\n100%\n");
    EXPECT_FALSE(StartProgram("/no/such/program", {}));
    EXPECT_FALSE(StartProgram("", {}));
}

TEST(Shell, OpensDocumentsWithTheOpener)
{
    fs::path script = Recorder();
    setenv("STROBIX_OPENER", script.c_str(), 1);
    ASSERT_TRUE(OpenDocument("/movies/my clip.mov"));
    EXPECT_EQ(WaitForFile(script.parent_path() / "recorded.txt"), "/movies/my clip.mov\n");
    EXPECT_FALSE(OpenDocument(""));
    unsetenv("STROBIX_OPENER");
}
