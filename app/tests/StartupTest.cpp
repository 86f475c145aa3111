/*
 * These tests run the strobix program as a child process through RunStrobix and check its standard
 * output, standard error and exit status. They cover frame listing with --list, script line
 * errors, failures and option errors, --version, -install and the about text. Script files are
 * written into TMPDIR, and the install test reads both registry hives back. One test loads a
 * script inside this process through StrobixApp, to check that a huge frame range stays one
 * playlist entry.
 */
#include "Files.h"
#include "ProgramRun.h"
#include "InstallPath.h"
#include "Messages.h"
#include "CommandLine.h"
#include "Registry.h"
#include "StrobixApp.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
namespace reg = platform::registry;

namespace {

fs::path WriteScript(const std::string& name, const std::string& text)
{
    fs::path path = fs::path(std::getenv("TMPDIR")) / name;
    // Written in binary mode, so the \r\n line ends in the scripts reach the file unchanged; a
    // second call with the same name overwrites the file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

TEST(Startup, ListsFramesInPlayingOrder)
{
    fs::path script = WriteScript("list.txt",
                                  "# Strobix script\r\n"
                                  "\r\n"
                                  "\"/shots/a.####.tga\"\t9\t11\tfirst shot\r\n"
                                  "faulty line\r\n"
                                  "'/shots/title card.tga' 5 1\r\n"
                                  "\"C:\\f\\b.%03d.dpx\" 0 1\n");
    ProgramRun run = RunStrobix("-s " + Quote(script.string()) + " --list");
    EXPECT_EQ(run.status, 0) << run.err;
    // A directory that is no absolute path starts at the script's folder.
    const std::string folder = std::string(std::getenv("TMPDIR")) + "/";
    EXPECT_EQ(run.out,
              "/shots/a.0009.tga\n/shots/a.0010.tga\n/shots/a.0011.tga\n"
              "/shots/title card.tga\n" +
                  folder + "C:\\f\\b.000.dpx\n" + folder + "C:\\f\\b.001.dpx\n");
    EXPECT_EQ(run.err, "strobix: " + script.string() + ", line 4: Sequence names should be enclosed by quotation marks.\n");
}

TEST(Startup, DroppedScriptLinesAreToldWithTheirLineNumber)
{
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string text;
        std::string listed;  // frames listed, relative to the script's folder
        std::string told;    // standard error, after "strobix: SCRIPT, "
    };
    const Case cases[] = {
        {"/shots/a.####.tga 1 2\n", "", "line 1: Sequence names should be enclosed by quotation marks.\n"},
        {"# head\n\"/s/a.####.tga\" 5 2\n", "", "line 2: Illegal IN and/or OUT index.\n"},
        {"\"/s/a.####.tga\" -1 2\n", "", "line 1: Illegal IN and/or OUT index.\n"},
        {"\n\n\"/s/a.####.tga\" 1\n", "", "line 3: Missing OUT field.\n"},
        {"\"/s/a.####.tga\"", "", "line 1: Missing IN field.\n"},
        {"\"a.####.tga\" 1 2\n", "", "line 1: No directory specified.\n"},
        {"\"/s/\" 1 2\n", "", "line 1: No file name specified.\n"},
        {"\"\" 1 2\n", "", "line 1: Illegal sequence names.\n"},
        {bom + "\"/s/a.####.tga\" 1 1\n", "/s/a.0001.tga\n", ""},
        {"\"/s/a.%d.dpx\" 9 10\n", "/s/a.9.dpx\n/s/a.10.dpx\n", ""},
        {"\"shots/a.#.tga\" 1 1\n\"./b.tga\" 0 0\n", "@shots/a.1.tga\n@./b.tga\n", ""},
        {"\"/s/a.#.tga\" 1 1\n" + std::string(3000, 'x') + "\nbad\n", "/s/a.1.tga\n",
         "line 2: Sequence names should be enclosed by quotation marks.\n"},
    };
    for (const Case& c : cases) {
        const fs::path script = WriteScript("lines.txt", c.text);
        const std::string folder = script.parent_path().string() + "/";
        ProgramRun run = RunStrobix("-s " + Quote(script.string()) + " --list");
        std::string listed = c.listed;
        // Each '@' becomes the script's folder with its trailing slash.
        for (size_t at = listed.find('@'); at != std::string::npos; at = listed.find('@'))
            listed.replace(at, 1, folder);
        EXPECT_EQ(run.out, listed) << c.text;
        if (c.told.empty()) {
            EXPECT_EQ(run.err, "") << c.text;
            continue;
        }
        // rfind with position 0 is a prefix test, so only the first message is compared and any
        // messages after it are not checked.
        EXPECT_EQ(run.err.rfind("strobix: " + script.string() + ", " + c.told, 0), 0u) << c.text << run.err;
        // When no frame was listed, the run must also report the empty playlist somewhere in its
        // error output.
        if (c.listed.empty()) {
            EXPECT_NE(run.err.find("strobix: Empty playlist!\n"), std::string::npos) << run.err;
        }
    }
}

TEST(Startup, ScriptFailuresEndWithMessageAndStatus)
{
    // Lines starting with # or !, blank lines and an indented # all count as comments, leaving
    // nothing to play.
    fs::path comments = WriteScript("comments.txt", "# one\n! two\n\n   # three\n");
    ProgramRun empty = RunStrobix("-s " + Quote(comments.string()) + " --list");
    EXPECT_NE(empty.status, 0);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "strobix: Empty playlist!\n");

    // The %d and the space in this name must come back unchanged in the message.
    std::string missing = std::string(std::getenv("TMPDIR")) + "/100%d missing.txt";
    ProgramRun absent = RunStrobix("-s " + Quote(missing) + " --list");
    EXPECT_NE(absent.status, 0);
    EXPECT_EQ(absent.err, "strobix: Could not open script file: " + missing + "!\n");

    // The whole "-s "path"" is passed as one quoted argument, and the program must still pick out
    // the script name.
    ProgramRun singleString = RunStrobix(Quote("-s \"" + missing + "\""));
    EXPECT_EQ(singleString.err, "strobix: Could not open script file: " + missing + "!\n");

    ProgramRun usage = RunStrobix("--frobnicate");
    // An unknown option exits with status 2 and prints the usage line after the message.
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, std::string("strobix: unknown option --frobnicate\n") + CommandLine::UsageLine());

    ProgramRun version = RunStrobix("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("strobix ", 0), 0u);
}

// 0 to 2000000000 is 2000000001 frames, and 1 to 3 adds 3, for a total of 2000000004; the playlist
// must still hold just two entries.
TEST(Startup, HugeRangeLoadsAsARange)
{
    fs::path script = WriteScript("huge.txt", "\"/f/a.#.tga\" 0 2000000000\n\"/f/b.#.tga\" 1 3\n");
    StrobixApp app;
    int64_t total = 0;
    ASSERT_TRUE(app.LoadScript(script.string(), total));
    EXPECT_EQ(total, 2000000004);
    ASSERT_EQ(app.Playlist().size(), 2u);
    EXPECT_EQ(app.Playlist()[0]->GetFrameCount(), 2000000001);

    fs::path three = WriteScript("three.txt", "\"/f/a.#.tga\" 1999999998 2000000000\n");
    // The dynamic loader names every library it loads: listing frames loads
    // no codec library and no toolkit.
    setenv("LD_DEBUG", "files", 1);
    ProgramRun run = RunStrobix("--list -s " + Quote(three.string()));
    // Unset at once, so later child processes do not write loader output into their standard
    // error.
    unsetenv("LD_DEBUG");
    // Frames near the top of the range are printed with all their digits, past the single #.
    EXPECT_EQ(run.out, "/f/a.1999999998.tga\n/f/a.1999999999.tga\n/f/a.2000000000.tga\n");
    EXPECT_NE(run.err.find("file=libpixio.so"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("libavcodec"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("libQt6"), std::string::npos) << run.err;
}

TEST(Startup, InstallRegistersExecutableAndEnds)
{
    fs::path dir = std::getenv("STROBIX_REGISTRY_DIR");
    fs::remove(dir / "user.reg");
    fs::remove(dir / "machine.reg");
    // The output must carry the canonical path of the binary and "2", both filled in by
    // messages::With.
    ProgramRun run = RunStrobix("-install");
    EXPECT_EQ(run.status, 0);
    fs::path binary = fs::canonical(fs::path(std::getenv("STROBIX_BIN_DIR")) / "strobix");
    EXPECT_EQ(run.out, messages::With(messages::With(messages::kRegistered, binary.string()), "2") + "\n");
    EXPECT_EQ(run.err, "");

    for (reg::Hive hive : {reg::Hive::CurrentUser, reg::Hive::LocalMachine}) {
        reg::RegistryKey key;
        ASSERT_EQ(key.Open(hive, kStrobixKey, reg::Access::Read), reg::Status::Success);
        size_t size = 0;
        // The size is asked for first, so the string is exactly as long as the value and compares
        // equal to the path without trailing bytes.
        ASSERT_EQ(key.QueryValueSize("strobixdir", size), reg::Status::Success);
        std::string value(size, '\0');
        ASSERT_EQ(key.QueryValue("strobixdir", value.data(), size), reg::Status::Success);
        EXPECT_EQ(value, binary.string());
    }
}

TEST(Startup, AboutBoxWithoutArguments)
{
    ProgramRun run = RunStrobix("");
    EXPECT_EQ(run.status, 0);
    // With no arguments, the run ends with status 0 after printing the about text on standard
    // error.
    EXPECT_EQ(run.err.rfind("strobix: Strobix Version 2.0", 0), 0u) << run.err;
}

// In the temporary folder, files starting with ~tp go whether or not they have an extension, while
// keep.tmp stays. In the script folder, ~ts files go while mine.txt stays. The -install run serves
// as a whole run that ends normally.
TEST(Startup, ExitRemovesTemporaryFiles)
{
    std::string temp = platform::files::TempFolder();
    std::string scripts;
    ASSERT_TRUE(GetScriptFolder(scripts));
    std::ofstream(temp + "~tp0001.tmp") << "x";
    std::ofstream(temp + "~tpnodot") << "x";
    std::ofstream(temp + "keep.tmp") << "x";
    std::ofstream(scripts + "/~ts12.txt") << "x";
    std::ofstream(scripts + "/mine.txt") << "x";

    RunStrobix("-install");
    EXPECT_FALSE(fs::exists(temp + "~tp0001.tmp"));
    EXPECT_FALSE(fs::exists(temp + "~tpnodot"));
    EXPECT_TRUE(fs::exists(temp + "keep.tmp"));
    EXPECT_FALSE(fs::exists(scripts + "/~ts12.txt"));
    EXPECT_TRUE(fs::exists(scripts + "/mine.txt"));
}
