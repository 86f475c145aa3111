/*
 * These tests cover the settings loader (bmreg), install-path registration and the script folder,
 * using a registry kept in files. The registry's user.reg and machine.reg files sit in the
 * directory that STROBIX_REGISTRY_DIR names. Each test starts with ClearHives, so no value or
 * injected fault from an earlier test carries over. The helpers write values into the current-user
 * hive through RegistryKey and read them back from either hive, so each test can set the registry
 * up and then check what was stored.
 */
#include "InstallPath.h"
#include "Registry.h"
#include "bmreg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace reg = platform::registry;
namespace fs = std::filesystem;

namespace {

// Removing the hive files, rather than single values, makes the next Load find no key at all; a
// missing file is not an error for fs::remove, so this also works on a first run.
void ClearHives()
{
    reg::ClearFaults();
    fs::path dir = std::getenv("STROBIX_REGISTRY_DIR");
    fs::remove(dir / "user.reg");
    fs::remove(dir / "machine.reg");
}

// An ASSERT inside a void helper returns only from the helper, so a failed write here does not
// stop the calling test by itself.
void SetUserValue(const char* name, const char* text)
{
    reg::RegistryKey key;
    ASSERT_EQ(key.Create(reg::Hive::CurrentUser, kStrobixKey), reg::Status::Success);
    ASSERT_EQ(key.SetString(name, text), reg::Status::Success);
}

// Gives std::nullopt when the key cannot be opened or the value cannot be read, so a test can
// compare a hive that was never written against std::nullopt.
std::optional<std::string> ReadValue(reg::Hive hive, const char* name)
{
    reg::RegistryKey key;
    if (key.Open(hive, kStrobixKey, reg::Access::Read) != reg::Status::Success)
        return std::nullopt;
    char buffer[4096] = {};
    // One byte of the zeroed buffer is kept back as a terminator; the string is then built from
    // the size QueryValue reports back.
    size_t size = sizeof buffer - 1;
    if (key.QueryValue(name, buffer, size) != reg::Status::Success)
        return std::nullopt;
    return std::string(buffer, size);
}

}  // namespace

// With neither hive file present, Load still reports success and every field keeps its default.
TEST(Settings, DefaultsWithoutKey)
{
    ClearHives();
    bmreg settings;
    EXPECT_TRUE(settings.Load());
    EXPECT_EQ(settings.lastdir, ".");
    EXPECT_EQ(settings.bgdcolor, 0);
    EXPECT_EQ(settings.txtcolor, 0xFFFFFF);
    EXPECT_FLOAT_EQ(settings.framerate, 24.0f);
    EXPECT_EQ(settings.savelastscript, 1);
    EXPECT_EQ(settings.lastscript, "MyLastClip");
    EXPECT_EQ(settings.proxywidth, 0);
}

// Every value is stored as text. " 12.5fps" reads as 12.5, with the leading space skipped and the
// trailing letters ignored. "0x10" gives bgdcolor 0, so it is not read as hex. A proxywidth of
// 1000 is not kept, while 1024 and 2048 are. The columns not under test hold the defaults of the
// fields left untouched.
TEST(Settings, ValuesAreParsedAsText)
{
    struct Case { const char* name; const char* text; float framerate; int bgdcolor; int proxywidth; };
    const Case cases[] = {
        {"framerate", "29.97", 29.97f, 0, 0},
        {"framerate", "abc", 0.0f, 0, 0},        // present, so the default does not apply
        {"framerate", " 12.5fps", 12.5f, 0, 0},
        {"bgdcolor", "255", 24.0f, 255, 0},
        {"bgdcolor", "0x10", 24.0f, 0, 0},
        {"proxywidth", "1000", 24.0f, 0, 0},
        {"proxywidth", "1024", 24.0f, 0, 1024},
        {"proxywidth", "2048", 24.0f, 0, 2048},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the value of the case before does not change this one.
        ClearHives();
        SetUserValue(c.name, c.text);
        bmreg settings;
        settings.Load();
        EXPECT_FLOAT_EQ(settings.framerate, c.framerate) << c.name << "=" << c.text;
        EXPECT_EQ(settings.bgdcolor, c.bgdcolor) << c.name << "=" << c.text;
        EXPECT_EQ(settings.proxywidth, c.proxywidth) << c.name << "=" << c.text;
    }
}

// First a hive file that cannot be parsed, then a readable hive whose reads are made to fail. Both
// must give defaults.
TEST(Settings, UnreadableHiveGivesDefaults)
{
    ClearHives();
    fs::path dir = std::getenv("STROBIX_REGISTRY_DIR");
    FILE* hive = std::fopen((dir / "user.reg").c_str(), "w");
    std::fputs("this is not a hive\n[[[\n", hive);
    std::fclose(hive);
    bmreg settings;
    EXPECT_TRUE(settings.Load());
    EXPECT_FLOAT_EQ(settings.framerate, 24.0f);
    EXPECT_EQ(settings.lastscript, "MyLastClip");

    ClearHives();
    SetUserValue("framerate", "30");
    // Reads fail with AccessDenied, so the framerate of 30 stored above must not reach the
    // settings object; it must hold the default 24 again after this second Load.
    reg::FailNext(reg::FaultPoint::Read, 100, reg::Status::AccessDenied);
    settings.Load();
    // Cleared at once, so the read in ReadValue and any later test see a working registry.
    reg::ClearFaults();
    EXPECT_FLOAT_EQ(settings.framerate, 24.0f);
}

TEST(InstallPath, WrittenToBothHivesAndMachineFailureIgnored)
{
    ClearHives();
    RegisterInstallPath("/opt/strobix/bin/strobix");
    EXPECT_EQ(ReadValue(reg::Hive::CurrentUser, "strobixdir"), "/opt/strobix/bin/strobix");
    EXPECT_EQ(ReadValue(reg::Hive::LocalMachine, "strobixdir"), "/opt/strobix/bin/strobix");

    ClearHives();
    fs::path dir = std::getenv("STROBIX_REGISTRY_DIR");
    fs::remove(dir / "machine.reg");
    // A directory with the hive's name makes the machine hive impossible to write. The user hive
    // must still receive the path, and the machine read must come back empty.
    fs::create_directory(dir / "machine.reg");  // a hive that cannot be written
    RegisterInstallPath("/usr/bin/strobix");
    EXPECT_EQ(ReadValue(reg::Hive::CurrentUser, "strobixdir"), "/usr/bin/strobix");
    EXPECT_EQ(ReadValue(reg::Hive::LocalMachine, "strobixdir"), std::nullopt);
    // Removes the directory, so later tests get a machine hive they can write.
    fs::remove(dir / "machine.reg");
}

TEST(ScriptFolder, CreatedUnderTemporaryFolder)
{
    std::string folder;
    fs::remove_all(std::string(std::getenv("TMPDIR")) + "/scripts");
    // The folder was removed just above, so this first call must create it; the second call checks
    // that an existing folder is also accepted.
    EXPECT_TRUE(GetScriptFolder(folder));
    EXPECT_EQ(folder, std::string(std::getenv("TMPDIR")) + "/scripts");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(GetScriptFolder(folder));
}
