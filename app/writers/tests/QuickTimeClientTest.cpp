// The QuickTime client layer: the fallback before loading, the reference
// count, and the search for the engine module in the process, the machine
// registry and the program's library folder.
#include "EngineHooks.h"
#include "MovTestSupport.h"
#include "QuickTimeClient.h"
#include "QuickTimeLocator.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>

namespace movtest {
namespace {

namespace fs = std::filesystem;
using namespace quicktime;

bool EngineLoaded()
{
    void* module = dlopen(kModuleFileName, RTLD_NOW | RTLD_NOLOAD);
    if (module)
        dlclose(module);
    return module != nullptr;
}

// True when the entry points reach a running engine.
bool EngineBound()
{
    Handle handle = NewHandle(8);
    DisposeHandle(handle);
    return handle != nullptr;
}

using QuickTimeClientTest = MovFixture;

TEST_F(QuickTimeClientTest, EveryCallFailsUntilTheEngineIsLoaded)
{
    FSSpec fileSpec{};
    int16_t refNum = 7;
    Movie movie = reinterpret_cast<Movie>(&fileSpec);
    EXPECT_EQ(EnterMovies(), kQTMLNotLoaded);
    EXPECT_EQ(CreateMovieFile(&fileSpec, 0, smCurrentScript, 0, &refNum, &movie), kQTMLNotLoaded);
    EXPECT_EQ(refNum, 0);
    EXPECT_EQ(movie, nullptr);
    EXPECT_EQ(NewMovieTrack(nullptr, fixed1, fixed1, 0), nullptr);
    EXPECT_EQ(BeginMediaEdits(nullptr), kQTMLNotLoaded);
    EXPECT_EQ(GetMediaDuration(nullptr), 0);
    EXPECT_EQ(NewHandle(16), nullptr);
    GWorldPtr world = nullptr;
    auto bitmap = MakeBitmap(8, 8);
    EXPECT_EQ(NewGWorldFromHBITMAP(&world, nullptr, nullptr, 0, *bitmap, *dc), kQTMLNotLoaded);
    EXPECT_EQ(world, nullptr);
}

TEST_F(QuickTimeClientTest, TheLastTerminationUnloadsTheEngine)
{
    ASSERT_EQ(InitializeQTML(0), noErr);
    ASSERT_EQ(InitializeQTML(0), noErr);
    TerminateQTML();
    EXPECT_TRUE(EngineBound());
    TerminateQTML();
    EXPECT_FALSE(EngineBound());
    EXPECT_FALSE(EngineLoaded());
    // One termination too many keeps the count at zero.
    TerminateQTML();
    ASSERT_EQ(InitializeQTML(0), noErr);
    EXPECT_TRUE(EngineBound());
    TerminateQTML();
    EXPECT_FALSE(EngineBound());
}

// Where the module is looked for. Folders are made inside the test's own
// folder; "lib" names the build's library folder (the system folder) and
// "incomplete" a folder whose module lacks an export.
struct SearchCase {
    const char* name;
    const char* sysDir;        // value "QTSysDir", or null
    const char* qtsFolder;     // value "QuickTime.qts folder", or null
    const char* extDir;        // value "QTExtDir", or null
    bool preloaded;            // the real module is already loaded in the process
    OSErr expected;
};

class QuickTimeSearchTest : public MovFixture, public testing::WithParamInterface<SearchCase> {
protected:
    std::string FolderFor(const char* name)
    {
        const std::string value = name;
        if (value == "lib")
            return EngineHooks::LibraryFolder();
        if (value == "incomplete")
            return STROBIX_INCOMPLETE_ENGINE_DIR;
        if (value.rfind("empty", 0) == 0)
            fs::create_directories(folder + value);
        return folder + value;
    }

    void SetValue(const char* valueName, const char* folderName)
    {
        if (folderName)
            SetMachineValue(valueName, FolderFor(folderName));
    }
};

TEST_P(QuickTimeSearchTest, LoadsFromTheFolderFound)
{
    const SearchCase& row = GetParam();
    SetValue("QTSysDir", row.sysDir);
    SetValue("QuickTime.qts folder", row.qtsFolder);
    SetValue("QTExtDir", row.extDir);
    std::unique_ptr<EngineHooks> preloaded;
    if (row.preloaded)
        preloaded = std::make_unique<EngineHooks>();

    const OSErr result = InitializeQTML(0);
    EXPECT_EQ(result, row.expected);
    EXPECT_EQ(EngineBound(), result == noErr);
    if (result == noErr)
        TerminateQTML();
    EXPECT_FALSE(EngineBound());
}

INSTANTIATE_TEST_SUITE_P(
    Registry, QuickTimeSearchTest,
    testing::Values(SearchCase{"SystemFolder", nullptr, nullptr, nullptr, false, noErr},
                    SearchCase{"SysDirFirst", "incomplete", "lib", nullptr, false, kQTMLMissingExport},
                    SearchCase{"MissingSysDirIsPassedOver", "absent", "incomplete", nullptr, false, kQTMLMissingExport},
                    SearchCase{"LoadedModuleFirst", "incomplete", nullptr, nullptr, true, noErr},
                    SearchCase{"ExtDirSecond", "empty", nullptr, "lib", false, noErr},
                    SearchCase{"NotInEitherFolder", "empty", nullptr, "empty2", false, kQTMLLibraryNotFound},
                    SearchCase{"SecondTryOfTheSameFolder", "empty", nullptr, nullptr, false, kQTMLLibraryNotFound}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// The second try when loading from the first folder fails; the system
// folder's own module cannot be moved away in a test, so its subfolder rule
// is checked on the folders the search would try.
TEST_F(QuickTimeClientTest, TheSecondFolderIsTheExtensionsFolderOrTheSystemSubfolder)
{
    const std::string system = SystemFolder();
    EXPECT_EQ(SecondFolder(system), system + "QuickTime/");
    EXPECT_EQ(SecondFolder(folder), folder);
    SetMachineValue("QTExtDir", folder + "extensions");
    EXPECT_EQ(SecondFolder(system), folder + "extensions/");
}

TEST_F(QuickTimeClientTest, AFileThatIsNoModuleIsNotLoaded)
{
    fs::create_directories(folder + "junk");
    std::ofstream(folder + "junk/" + kModuleFileName) << "not a library";
    SetMachineValue("QTSysDir", folder + "junk");
    SetMachineValue("QTExtDir", folder + "junk");
    EXPECT_EQ(InitializeQTML(0), kQTMLLibraryNotFound);
    EXPECT_EQ(EnterMovies(), kQTMLNotLoaded);
}

}  // namespace
}  // namespace movtest
