// Both hand-offs over real folders: the sequence found around the clicked
// file, the script written for it (read back by the program's own loader),
// the program looked up and started, and every failure's message.
#include "MenuFixture.h"

#include "Registry.h"
#include "ScriptFile.h"
#include "Shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <regex>

using namespace seqmenutest;
using platform::objects::S_OK;

namespace {

using Handoff = MenuFixture;

// One right-click case: the files created, the one clicked, the expected sequence line, and the
// frame names the loader must read back, in order.
struct SingleCase {
    const char* name;
    std::vector<std::string> files;
    std::string clicked;
    std::string line;  // with DIR/ for the frame folder
    std::vector<std::string> frames;
};

// Rewrites every DIR/ to the given folder. With folder /tmp/shots, "\"DIR/a.tga\" 0 0" becomes
// "\"/tmp/shots/a.tga\" 0 0".
std::string Replace(std::string text, const std::string& folder)
{
    for (size_t at = text.find("DIR/"); at != std::string::npos; at = text.find("DIR/"))
        text.replace(at, 4, folder + "/");
    return text;
}

}  // namespace

TEST_F(Handoff, SingleFileFindsTheSequenceFromTheClickedFrame)
{
    // Expected lines put one # per digit in place of the numbered run and give IN and OUT
    // tab-separated. A name with no usable number keeps its own name with " 0 0" space-separated,
    // as does the eleven-digit frame. For f9 a single # still covers 10 and 11. For frame0012.jp2
    // the run in the extension is the one counted. In the t_ files the missing 0021 stops OUT at
    // 20. A double quote in the name switches to single quotes.
    const SingleCase cases[] = {
        {"no digits", {"logo.tga"}, "logo.tga", "\"DIR/logo.tga\" 0 0", {"logo.tga"}},
        {"name starts with its digits", {"0007.dpx", "0008.dpx", "0010.dpx"}, "0007.dpx", "\"DIR/####.dpx\"\t7\t8",
         {"0007.dpx", "0008.dpx"}},
        {"numbers outgrow the width", {"f9.tga", "f10.tga", "f11.tga"}, "f9.tga", "\"DIR/f#.tga\"\t9\t11",
         {"f9.tga", "f10.tga", "f11.tga"}},
        {"digits in the extension", {"frame0012.jp2", "frame0012.jp3"}, "frame0012.jp2",
         "\"DIR/frame0012.jp#\"\t2\t3", {"frame0012.jp2", "frame0012.jp3"}},
        {"a gap ends the sequence",
         {"t_0012.tga", "t_0013.tga", "t_0014.tga", "t_0015.tga", "t_0016.tga", "t_0017.tga", "t_0018.tga",
          "t_0019.tga", "t_0020.tga", "t_0022.tga"},
         "t_0012.tga", "\"DIR/t_####.tga\"\t12\t20",
         {"t_0012.tga", "t_0013.tga", "t_0014.tga", "t_0015.tga", "t_0016.tga", "t_0017.tga", "t_0018.tga",
          "t_0019.tga", "t_0020.tga"}},
        {"the frame after a gap", {"u_0012.tga", "u_0013.tga", "u_0022.tga"}, "u_0022.tga", "\"DIR/u_####.tga\"\t22\t22",
         {"u_0022.tga"}},
        {"wildcards are plain characters", {"a*[1]?01.tga", "a*[1]?02.tga", "a*[1]?x03.tga"}, "a*[1]?01.tga",
         "\"DIR/a*[1]?##.tga\"\t1\t2", {"a*[1]?01.tga", "a*[1]?02.tga"}},
        {"a double quote in the name", {"say\"hi\"_1.tga"}, "say\"hi\"_1.tga", "'DIR/say\"hi\"_#.tga'\t1\t1",
         {"say\"hi\"_1.tga"}},
        {"a frame number too large for a script", {"big_99999999999.tga"}, "big_99999999999.tga",
         "\"DIR/big_99999999999.tga\" 0 0", {"big_99999999999.tga"}},
    };
    const std::string program = InstallStandIn();
    for (const SingleCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts from an empty folder, and the previous .args record is deleted so that
        // WaitForLaunch cannot return the last case's launch.
        fs::remove_all(frames);
        fs::create_directories(frames);
        fs::remove(trace.string() + ".args");
        MakeFiles(test.files);
        // Three means the item was added between its separators; RightClickAndInvoke also expects
        // InvokeCommand to return S_OK.
        EXPECT_EQ(RightClickAndInvoke({Frame(test.clicked)}), 3);
        const std::optional<Launch> launch = WaitForLaunch();
        ASSERT_TRUE(launch);
        // The recording script saw "-s" and then the script path, one argument per line.
        ASSERT_EQ(launch->arguments.size(), 2u);
        EXPECT_EQ(launch->arguments[0], "-s");
        // Only the text after the header is compared, with DIR/ turned into this run's frame
        // folder.
        EXPECT_EQ(SequenceLines(launch->script), Replace(test.line, frames.string()));
        std::vector<std::string> expected;
        for (const std::string& name : test.frames)
            expected.push_back(Frame(name));
        // The script is read back through ScriptReader and Sequence, so the expected paths are the
        // ones the program's loader would open.
        EXPECT_EQ(FramesOf(launch->arguments[1]), expected);
        // gtest builds the streamed message only when the check fails, which is when shown has an
        // entry, so front() is never called on an empty list.
        EXPECT_TRUE(backend->shown.empty()) << MessageTexts().front();
    }
}

TEST_F(Handoff, ScriptHasTheHeaderAndCrLfLineEnds)
{
    InstallStandIn();
    MakeFiles({"take_0012.tga"});
    RightClickAndInvoke({Frame("take_0012.tga")});
    const std::optional<Launch> launch = WaitForLaunch();
    ASSERT_TRUE(launch);
    // The header holds a date and time stamp, three CRLFs, a column line, a line of 85 dashes and
    // three more CRLFs before the one sequence line, which for take_0012 has IN and OUT both 12.
    const std::regex header("#Strobix script -- Created Year:20[0-9][0-9] Month:[01][0-9] Day:[0-3][0-9] "
                            "[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}\r\n\r\n\r\n"
                            "! Frame/Sequence Name\t\t\tIN frame\tOUT frame\tDescription\r\n"
                            "! -{85}\r\n\r\n\r\n\"[^\r\n]*\"\t12\t12");
    EXPECT_TRUE(std::regex_match(launch->script, header)) << launch->script;
    const fs::path script = launch->arguments[1];
    // Scripts go to the scripts folder in TMPDIR, and rfind at position 0 tests that the file name
    // begins with "~ts".
    EXPECT_EQ(script.parent_path(), fs::path(std::getenv("TMPDIR")) / "scripts");
    EXPECT_EQ(script.filename().string().rfind("~ts", 0), 0u);
    EXPECT_TRUE(fs::exists(script)) << "the script stays for the program";
}

// Sorted by bytes, each file its own entry with IN and OUT 1.
TEST_F(Handoff, SeveralFilesAreListedInByteOrder)
{
    InstallStandIn();
    MakeFiles({"b.tga", "a.tga", "B.tga"});
    EXPECT_EQ(RightClickAndInvoke({Frame("b.tga"), Frame("a.tga"), Frame("B.tga")}), 3);
    const std::optional<Launch> launch = WaitForLaunch();
    ASSERT_TRUE(launch);
    const std::string dir = frames.string() + "/";
    // 'B' (0x42) sorts before 'a' and 'b' (0x61, 0x62), whatever order the selection had. Each
    // line is the quoted path, then " 1 1 " with a trailing space, then CRLF.
    EXPECT_EQ(SequenceLines(launch->script),
              "\"" + dir + "B.tga\" 1 1 \r\n\"" + dir + "a.tga\" 1 1 \r\n\"" + dir + "b.tga\" 1 1 \r\n");
    EXPECT_EQ(FramesOf(launch->arguments[1]),
              (std::vector<std::string>{dir + "B.tga", dir + "a.tga", dir + "b.tga"}));
}

TEST_F(Handoff, FolderInTheSelectionOffersNothing)
{
    InstallStandIn();
    MakeFiles({"a_0001.tga"});
    fs::create_directories(frames / "sub");
    // Any folder in the selection, alone or beside a frame, leaves just the two separators, and so
    // does a path that does not exist; Invoke is still expected to return S_OK.
    EXPECT_EQ(RightClickAndInvoke({Frame("a_0001.tga"), Frame("sub")}), 2);
    EXPECT_EQ(RightClickAndInvoke({Frame("sub")}), 2);
    EXPECT_EQ(RightClickAndInvoke({Frame("missing.tga")}), 2);
    // NothingLaunched waits 100 ms first, so a late start would still be seen; no script was
    // written either.
    EXPECT_TRUE(NothingLaunched());
    EXPECT_TRUE(Scripts().empty());
}

// The file disappears between the menu and the command: its own name is
// not found when probing, and nothing starts.
TEST_F(Handoff, ClickedFileNotFound)
{
    InstallStandIn();
    MakeFiles({"gone_0005.tga"});
    // The menu is built while the frame exists, so the item is offered before the file is removed.
    EXPECT_EQ(RightClick({Frame("gone_0005.tga")}), 3);
    fs::remove(frames / "gone_0005.tga");
    // The command still reports S_OK, and the failure shows only as one message box.
    EXPECT_EQ(Invoke(), S_OK);
    ASSERT_EQ(backend->shown.size(), 1u);
    EXPECT_EQ(backend->shown[0].text, "Could not find the file.");
    EXPECT_EQ(backend->shown[0].caption, "Error");
    // The box is expected with Yes, No and Cancel buttons and the information icon, under the
    // Error caption.
    EXPECT_EQ(backend->shown[0].buttons, platform::ui::Buttons::YesNoCancel);
    EXPECT_EQ(backend->shown[0].icon, platform::ui::Icon::Information);
    EXPECT_TRUE(NothingLaunched());
}

TEST_F(Handoff, ProgramIsLookedUpForTheUserThenTheMachine)
{
    MakeFiles({"a_1.tga"});
    // At first the path is registered only in the machine hive, so this launch shows that the
    // machine entry is read when the user hive has none.
    const std::string program = InstallStandIn(false, true);
    RightClickAndInvoke({Frame("a_1.tga")});
    EXPECT_TRUE(WaitForLaunch()) << "found in the machine hive";

    // The user's entry wins over the machine's.
    fs::remove(trace.string() + ".args");
    SetProgramPath(false, "/nowhere/strobix");
    SetProgramPath(true, program);
    // The machine entry now points nowhere, so a launch here can only come from the user entry;
    // the earlier .args was deleted, so this wait sees only the new start.
    RightClickAndInvoke({Frame("a_1.tga")});
    EXPECT_TRUE(WaitForLaunch()) << "found in the user hive";
    EXPECT_TRUE(backend->shown.empty());
}

TEST_F(Handoff, ProgramNotRegistered)
{
    MakeFiles({"a_1.tga"});
    // With no strobixdir in either hive, two messages appear: one for the missing installation
    // path and one for the program not being found.
    RightClickAndInvoke({Frame("a_1.tga")});
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "Error: Could not find installation path.",
                                  "Error: Strobix is not installed on this machine or path was not found."}));
    backend->shown.clear();
    // An empty user value skips the first message and leaves only the second.
    SetProgramPath(true, "");
    RightClickAndInvoke({Frame("a_1.tga")});
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Error: Strobix is not installed on this machine or path was not found."}));
    EXPECT_TRUE(NothingLaunched());
    // A script is left behind even though the program was never found, so each of the two attempts
    // leaves one.
    EXPECT_EQ(Scripts().size(), 2u) << "a failed hand-off leaves its script";
}

// Each row of the launch result table that this system can produce.
TEST_F(Handoff, LaunchFailuresAreReportedByTheirResult)
{
    MakeFiles({"a_1.tga"});
    const std::string program = InstallStandIn();
    // A regular file with owner read and write only, used both as a program that cannot run and as
    // a folder inside a path.
    const fs::path plain = fs::path(std::getenv("TMPDIR")) / "not-a-program";
    std::ofstream(plain) << "data";
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    struct Row {
        const char* name;
        std::string path;
        int fault;  // an error number injected into the start, or 0
        std::string message;
    };
    const std::string notInstalled = "Strobix is not installed on this machine or path was not found.";
    const Row rows[] = {
        {"no such program", "/no/such/strobix", 0, notInstalled},
        {"a folder of the path is a file", plain.string() + "/strobix", 0, notInstalled},
        {"not executable", plain.string(), 0, "An error occurred while loading Strobix"},
        {"no process can be made", program, EAGAIN, "The operating system is out of memory or resources."},
        {"out of memory", program, ENOMEM, "There was not enough memory to complete the operation."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Messages are cleared for each row, so each row's list holds only its own message.
        backend->shown.clear();
        SetProgramPath(true, row.path);
        // Rows with fault 0 depend on the path alone; the others arm FailNextStart with that error
        // number before the click.
        if (row.fault)
            platform::shell::FailNextStart(row.fault);
        RightClickAndInvoke({Frame("a_1.tga")});
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Error: " + row.message});
    }
    // None of the five rows reached the recording script.
    EXPECT_TRUE(NothingLaunched());

    // A program file still open for writing cannot be started, for real.
    backend->shown.clear();
    SetProgramPath(true, program);
    // The descriptor stays open for writing while the click runs; O_CLOEXEC keeps any process
    // started in the meantime from inheriting it.
    const int writer = open(program.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    RightClickAndInvoke({Frame("a_1.tga")});
    close(writer);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Error: A sharing violation occurred."});
}

TEST_F(Handoff, ScriptFolderThatCannotBeMade)
{
    InstallStandIn();
    MakeFiles({"a_1.tga"});
    // A plain file named scripts in TMPDIR sits where the script folder must go, so the folder
    // cannot be made and nothing starts.
    std::ofstream(fs::path(std::getenv("TMPDIR")) / "scripts") << "a file where the folder belongs";
    RightClickAndInvoke({Frame("a_1.tga")});
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Error: Could not create temporary script file."});
    EXPECT_TRUE(NothingLaunched());
}
