/*
 * Exercises the file helpers against the real file system under TempFolder(). Each test that needs
 * files starts from a freshly emptied subfolder. TMPDIR, XDG_DESKTOP_DIR, XDG_CONFIG_HOME and HOME
 * are read into std::string, so the environment must set them before the tests run. Tests that
 * change a variable put it back afterwards.
 */
#include "Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using namespace platform::files;

namespace {

// Removes anything left from an earlier run before recreating the folder.
fs::path FreshFolder(const std::string& name)
{
    fs::path folder = fs::path(TempFolder()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void Touch(const fs::path& path)
{
    // Writes a single byte, so the file is a non-empty regular file.
    std::ofstream(path) << "x";
}

}  // namespace

TEST(Wildcard, FollowsDesktopRules)
{
    struct Case { const char* name; const char* pattern; bool match; };
    const Case cases[] = {
        {"~tp1234.tmp", "~tp*.*", true},
        {"~tpABCD", "~tp*.*", true},        // ".*" also matches a name without dot
        {"~TP12.tmp", "~tp*.*", true},      // letters compare without case
        {"x~tp12.tmp", "~tp*.*", false},
        {"~ts.txt", "~ts*.*", true},
        {"~t", "~ts*.*", false},
        {"a.b.c", "*.c", true},
        {"abc", "a?c", true},
        {"abbc", "a?c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " vs " << c.pattern;
}

TEST(TempFolder, EndsWithSeparatorAndFollowsTmpdir)
{
    std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // With TMPDIR set, the folder must begin with it, followed by the separator WithSlash adds.
    EXPECT_EQ(folder.rfind(std::getenv("TMPDIR"), 0), 0u);
}

TEST(TempFolder, PrivateFolderWithoutTmpdir)
{
    std::string saved = std::getenv("TMPDIR");
    unsetenv("TMPDIR");
    std::string folder = TempFolder();
    // TMPDIR is restored before the asserts, so a failing assert cannot leave it unset for later
    // tests.
    setenv("TMPDIR", saved.c_str(), 1);
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // No permission bits for group or others.
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(st.st_uid, geteuid());
}

TEST(UniqueFile, CreatesDistinctFilesWithPrefix)
{
    fs::path folder = FreshFolder("unique");
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        std::string path = CreateUniqueFile(folder.string() + "/", "~tp");
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(fs::path(path).filename().string().rfind("~tp", 0), 0u);
        names.insert(path);
    }
    // Fifty distinct paths show that no name was handed out twice.
    EXPECT_EQ(names.size(), 50u);
}

TEST(UniqueFile, FailsInMissingFolder)
{
    // The missing folder makes open fail with ENOENT, which ends the attempts at once.
    EXPECT_TRUE(CreateUniqueFile(TempFolder() + "no/such/folder/", "~tp").empty());
    EXPECT_TRUE(CreateUniqueFile("", "~tp").empty());
}

TEST(DeleteMatching, RemovesOnlyMatchingRegularFiles)
{
    fs::path folder = FreshFolder("wild");
    Touch(folder / "~tp1.tmp");
    Touch(folder / "~tpnodot");
    Touch(folder / "keep.tmp");
    fs::create_directory(folder / "~tpdir.d");
    fs::path outside = FreshFolder("outside") / "target";
    Touch(outside);
    fs::create_symlink(outside, folder / "~tplink.tmp");

    // Only "~tp1.tmp" and "~tpnodot" go; the "~tpdir.d" directory and the "~tplink.tmp" link match
    // but are skipped, and "keep.tmp" does not match.
    EXPECT_EQ(DeleteMatching(folder.string(), "~tp*.*"), 2);
    EXPECT_TRUE(fs::exists(folder / "keep.tmp"));
    EXPECT_TRUE(fs::is_directory(folder / "~tpdir.d"));
    // The link's target outside the folder must survive.
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(DeleteMatching(folder.string() + "/missing", "*"), 0);
}

TEST(Desktop, FromEnvironmentThenUserDirs)
{
    std::string saved = std::getenv("XDG_DESKTOP_DIR");
    EXPECT_EQ(DesktopFolder(), saved);

    unsetenv("XDG_DESKTOP_DIR");
    fs::path config = std::getenv("XDG_CONFIG_HOME");
    fs::create_directories(config);
    // The comment line is skipped because it does not start with the key.
    std::ofstream(config / "user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    EXPECT_EQ(DesktopFolder(), std::string(std::getenv("HOME")) + "/Schreibtisch");

    fs::remove(config / "user-dirs.dirs");
    // XDG_CONFIG_HOME is still set but the file is gone, so the HOME fallback applies.
    EXPECT_EQ(DesktopFolder(), std::string(std::getenv("HOME")) + "/Desktop");
    setenv("XDG_DESKTOP_DIR", saved.c_str(), 1);
}

TEST(Executable, PathPointsAtThisProgram)
{
    std::string path = ExecutablePath();
    // Expects the test binary to be named platform_files_test.
    EXPECT_EQ(fs::path(path).filename(), "platform_files_test");
    EXPECT_EQ(ExecutableFolder(), path.substr(0, path.rfind('/') + 1));
}

// Names are probed exactly: wildcard characters are plain characters, and a
// link counts as what it points at.
TEST(Probe, ExactNamesAndFolders)
{
    const fs::path folder = FreshFolder("probe");
    Touch(folder / "a*?[1].tga");
    fs::create_directories(folder / "sub");
    fs::create_symlink(folder / "sub", folder / "link-to-sub");
    fs::create_symlink(folder / "nothing", folder / "dangling");
    EXPECT_TRUE(Exists((folder / "a*?[1].tga").string()));
    EXPECT_FALSE(Exists((folder / "a*").string()));
    EXPECT_FALSE(Exists((folder / "a??[1].tga").string()));
    // A dangling link fails because stat follows it to nothing.
    EXPECT_FALSE(Exists((folder / "dangling").string()));
    EXPECT_FALSE(Exists(""));
    EXPECT_EQ(IsFolder((folder / "a*?[1].tga").string()), false);
    EXPECT_EQ(IsFolder((folder / "sub").string()), true);
    EXPECT_EQ(IsFolder((folder / "link-to-sub").string()), true);
    EXPECT_EQ(IsFolder((folder / "missing").string()), std::nullopt);
}
