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

// A program that writes its arguments, one per line, into trace. Each test
// has its own, as CTest runs the cases in parallel.
fs::path Recorder(const fs::path& trace)
{
    fs::path script = trace.string() + ".sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << trace.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    fs::remove(trace);
    return script;
}

fs::path Trace(const char* name)
{
    return fs::path(std::getenv("TMPDIR")) / name;
}

}  // namespace

TEST(Shell, StartsProgramWithArgumentsLiterally)
{
    fs::path script = Recorder(Trace("started.txt"));
    ASSERT_TRUE(StartProgram(script.string(), {"a b", "$HOME", "100%"}));
    EXPECT_EQ(WaitForFile(Trace("started.txt")), "a b\n$HOME\n100%\n");
    EXPECT_FALSE(StartProgram("/no/such/program", {}));
    EXPECT_FALSE(StartProgram("", {}));
}

TEST(Shell, OpensDocumentsWithTheOpener)
{
    fs::path script = Recorder(Trace("opened.txt"));
    setenv("STROBIX_OPENER", script.c_str(), 1);
    ASSERT_TRUE(OpenDocument("/movies/my clip.mov"));
    EXPECT_EQ(WaitForFile(Trace("opened.txt")), "/movies/my clip.mov\n");
    EXPECT_FALSE(OpenDocument(""));
    unsetenv("STROBIX_OPENER");
}
