// The host program as file managers and installers call it: registration
// with the file managers' entries, a selection handed to the library, and
// the whole road to a movie made by the real program.
#include "MovieProbe.h"
#include "MenuFixture.h"
#include "Registry.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
namespace reg = platform::registry;

namespace {

using seqmenutest::ReadFile;

// Wraps text in single quotes for the shell and turns each ' into '\'', which ends the quote, adds
// an escaped quote and reopens it. it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Paths of built programs come from the STROBIX_BIN_DIR environment variable, which the test run
// must set.
std::string Bin(const char* program)
{
    return (fs::path(std::getenv("STROBIX_BIN_DIR")) / program).string();
}

// status stays -1 unless the host exited normally; errors holds what it wrote to standard error.
struct HostRun {
    int status = -1;
    std::string errors;
};

HostRun RunHost(const std::string& arguments)
{
    const fs::path errors = fs::path(std::getenv("TMPDIR")) / "host-errors.txt";
    // std::system runs the line through the shell, so the program path and the errors path are
    // quoted, while arguments pass as given.
    const int status = std::system((Quote(Bin("seqmenu-host")) + " " + arguments + " 2> " + Quote(errors)).c_str());
    // WEXITSTATUS is read only when WIFEXITED holds, so a host ended by a signal leaves -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(errors)};
}

// True when the class key exists in the machine hive; opening it for reading is the whole check.
bool ClassRegistered()
{
    reg::RegistryKey key;
    return key.Open(reg::Hive::LocalMachine, "Software\\Classes\\CLSID\\{E06C2753-FA28-4D49-88B2-76B5883FFAEB}",
                    reg::Access::Read) == reg::Status::Success;
}

class Host : public testing::Test {
protected:
    void SetUp() override
    {
        const fs::path sandbox = std::getenv("TMPDIR");
        userData = sandbox / "user-data";
        systemData = sandbox / "system-data";
        // Both data folders point into the sandbox so that registration writes there; /usr/share
        // stays last in the list of system folders.
        setenv("XDG_DATA_HOME", userData.c_str(), 1);
        setenv("XDG_DATA_DIRS", (systemData.string() + ":/usr/share").c_str(), 1);
    }

    fs::path userData;
    fs::path systemData;
};

}  // namespace

// Root installs for every user, anybody else for themselves.
TEST_F(Host, RegisterAddsTheMenuToTheFileManagersAndUnregisterTakesItAway)
{
    // Root registers for every user in the system data folder, and anyone else in their own
    // folder.
    const bool everyUser = geteuid() == 0;
    const fs::path data = everyUser ? systemData : userData;
    const HostRun registered = RunHost("--register");
    ASSERT_EQ(registered.status, 0) << registered.errors;
    EXPECT_TRUE(ClassRegistered());

    const std::string exec = "Exec=\"" + Bin("seqmenu-host") + "\" %F";
    const std::string application = ReadFile(data / "applications/strobix-seqmenu.desktop");
    EXPECT_NE(application.find(exec), std::string::npos) << application;
    EXPECT_NE(application.find("[Desktop Action CreateMovie]\nName=Create Movie from Sequence\n"), std::string::npos);
    for (const char* type : {"image/x-tga;", "image/jpeg;", "image/x-dpx;", "inode/directory;"})
        EXPECT_NE(application.find(type), std::string::npos) << type;
    const fs::path serviceMenu = data / "kio/servicemenus/strobix-seqmenu.desktop";
    EXPECT_NE(ReadFile(serviceMenu).find(exec), std::string::npos);
    // The service menu file must carry the owner's execute bit.
    EXPECT_NE(fs::status(serviceMenu).permissions() & fs::perms::owner_exec, fs::perms::none)
        << "Dolphin runs only executable service menus";
    EXPECT_NE(ReadFile(data / "nemo/actions/strobix-seqmenu.nemo_action").find(exec), std::string::npos);
    const std::string package = ReadFile(data / "mime/packages/strobix-seqmenu.xml");
    for (const char* glob : {"*.cin", "*.yuy2", "*.targa", "*.j2k", "*.g3n"})
        EXPECT_NE(package.find(glob), std::string::npos) << glob;
    // The scripts folder entry is made only for a single user, so it exists exactly when the test
    // is not run as root.
    EXPECT_EQ(fs::exists(data / "nautilus/scripts/Create Movie from Sequence"), !everyUser);

    const HostRun unregistered = RunHost("--unregister");
    ASSERT_EQ(unregistered.status, 0) << unregistered.errors;
    EXPECT_FALSE(ClassRegistered());
    // Unregistering must remove each of the five entries, including the scripts entry that a root
    // run never made.
    for (const char* entry : {"applications/strobix-seqmenu.desktop", "kio/servicemenus/strobix-seqmenu.desktop",
                              "nemo/actions/strobix-seqmenu.nemo_action", "mime/packages/strobix-seqmenu.xml",
                              "nautilus/scripts/Create Movie from Sequence"})
        EXPECT_FALSE(fs::exists(data / entry)) << entry;
}

TEST_F(Host, SelectionsWithoutACommandAndBadCommandLines)
{
    // A folder alone has no command, which gives exit 1 and "no command" on standard error. An
    // unknown option and an empty command line give 2; --help gives 0.
    const HostRun folder = RunHost(Quote(std::getenv("TMPDIR")));
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.errors.find("no command"), std::string::npos) << folder.errors;
    EXPECT_EQ(RunHost("--frobnicate").status, 2);
    EXPECT_EQ(RunHost("").status, 2);
    EXPECT_EQ(RunHost("--help").status, 0);
}

// A right-click on frame 12 of a Targa sequence with a gap after frame 20
// starts the real program, which renders frames 12 to 20 into a movie.
TEST_F(Host, RightClickOnAFrameMakesAMovieUpToTheGap)
{
    const fs::path frames = fs::path(std::getenv("TMPDIR")) / "take one";
    fs::create_directories(frames);
    // The frames are 12 to 20 and 22. Each is a 64 by 48 solid colour whose red is frame × 10, so
    // frame 12 is 120 and frame 20 is 200.
    for (int frame : {12, 13, 14, 15, 16, 17, 18, 19, 20, 22}) {
        char name[32];
        std::snprintf(name, sizeof name, "take_%04d.tga", frame);
        const std::string colour = "rgb(" + std::to_string(frame * 10) + ",0,0)";
        // The convert command must be installed; the colour is single-quoted for the shell because
        // it holds parentheses.
        ASSERT_EQ(std::system(("convert -size 64x48 xc:'" + colour + "' " + Quote((frames / name).string())).c_str()),
                  0);
    }
    {
        // The key lives only in this block, so it is closed before the host runs.
        reg::RegistryKey key;
        ASSERT_EQ(key.Create(reg::Hive::CurrentUser, "SOFTWARE\\Quorvella\\Strobix"), reg::Status::Success);
        ASSERT_EQ(key.SetString("strobixdir", Bin("strobix")), reg::Status::Success);
    }
    // STROBIX_BATCH is set only around the host run and removed right after it.
    setenv("STROBIX_BATCH", "1", 1);
    const HostRun run = RunHost(Quote((frames / "take_0012.tga").string()));
    unsetenv("STROBIX_BATCH");
    ASSERT_EQ(run.status, 0) << run.errors;

    // The program runs on its own; it is done when it has removed the script.
    const fs::path movie = fs::path(std::getenv("XDG_DESKTOP_DIR")) / "untitled.mov";
    const fs::path scripts = fs::path(std::getenv("TMPDIR")) / "scripts";
    // Done needs both the movie in the desktop folder and an empty scripts folder; the loop waits
    // up to 600 × 100 ms, which is 60 seconds.
    auto finished = [&] { return fs::exists(movie) && fs::is_empty(scripts); };
    for (int i = 0; i < 600 && !finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(finished()) << "no movie from the program";

    const movieprobe::Probe probe = movieprobe::ProbeMovie(movie.string());
    ASSERT_TRUE(probe.ok);
    // Nine packets: frame 22 lies past the gap at 21, so only 12 to 20 remain.
    ASSERT_EQ(probe.packets.size(), 9u) << "frames 12 to 20";
    const std::vector<std::vector<uint8_t>> decoded = movieprobe::DecodeFrames(movie.string(), 64, 48);
    ASSERT_EQ(decoded.size(), 9u);
    for (size_t i = 0; i < decoded.size(); ++i) {
        // Samples the centre pixel, row 24 and column 32 of 4-byte pixels in a 64-wide frame, and
        // reads its byte 2 as red. For i = 0 the expected value is 120, allowed to differ by 6
        // after encoding.
        const int red = decoded[i][64 * 24 * 4 + 32 * 4 + 2];
        EXPECT_NEAR(red, int(12 + i) * 10, 6) << "frame " << 12 + i;
    }
}
