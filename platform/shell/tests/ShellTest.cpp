#include "Shell.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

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

// The reasons a start fails, as the desktop's "open" of a program reports
// them; the ones the system cannot be made to give come by fault injection.
TEST(Shell, ReportsWhyAProgramDidNotStart)
{
    const fs::path data = Trace("data.txt");
    std::ofstream(data) << "not a program";
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path script = Recorder(Trace("ran.txt"));
    EXPECT_EQ(ShellExecute("/no/such/program", {}), kFileNotFound);
    EXPECT_EQ(ShellExecute(data.string() + "/program", {}), kPathNotFound);
    EXPECT_EQ(ShellExecute(data.string(), {}), kAccessDenied);
    EXPECT_EQ(ShellExecute("", {}), kFileNotFound);
    for (const auto& [error, result] : {std::pair{EAGAIN, kOutOfResources}, {ENOMEM, kOutOfMemory},
                                        {ETXTBSY, kSharingViolation}, {EIO, kNoAssociation}}) {
        FailNextStart(error);
        EXPECT_EQ(ShellExecute(script.string(), {}), result) << error;
    }
    EXPECT_GT(ShellExecute(script.string(), {"x"}), 32);
    EXPECT_EQ(WaitForFile(Trace("ran.txt")), "x\n");
}
