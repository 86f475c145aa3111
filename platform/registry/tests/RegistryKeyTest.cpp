// Keys and values through RegistryKey: round trips, names, sizes and reads,
// missing things, refused calls and injected faults.
#include "RegistryFixture.h"

#include <cstring>

using namespace registrytest;

namespace {

using RegistryKeys = RegistryFixture;

// Each case pairs a value name and its text with the exact line the hive file must hold. Escaped
// backslashes and quotes, the empty name written as @, an empty text and non-ASCII bytes are each
// checked once in the file and once by reading the value back.
TEST_F(RegistryKeys, StringsRoundTripThroughTheFile)
{
    struct Case { const char* name; std::string text; const char* fileLine; };
    const Case cases[] = {
        {"strobixdir", "/opt/strobix/bin/strobix", R"("strobixdir"="/opt/strobix/bin/strobix")"},
        {"lastdir", R"(C:\Movies\"Best" of\)", R"("lastdir"="C:\\Movies\\\"Best\" of\\")"},
        {"empty", "", R"("empty"="")"},
        {"unicode", "Fr\xC3\xA9quence \xE2\x82\xAC", "\"unicode\"=\"Fr\xC3\xA9quence \xE2\x82\xAC\""},
        {"with \"quotes\" and \\", "x", R"("with \"quotes\" and \\"="x")"},
        {"", "default value", R"(@="default value")"},
    };
    {
        // The values are written through this key and read back through a second key opened
        // read-only, so they come from the hive and not from the writer.
        RegistryKey key;
        ASSERT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
        for (const Case& c : cases)
            ASSERT_EQ(key.SetString(c.name, c.text), Status::Success) << c.name;
    }
    const std::string file = ReadFile(UserHive());
    // The file must begin with the Unicode header line and hold the key under a bracketed section
    // line that starts with the full hive name.
    EXPECT_TRUE(file.starts_with("Windows Registry Editor Version 5.00\n")) << file;
    EXPECT_NE(file.find("\n[HKEY_CURRENT_USER\\SOFTWARE\\Quorvella\\Strobix]\n"), std::string::npos) << file;
    RegistryKey key;
    ASSERT_EQ(key.Open(Hive::CurrentUser, kStrobixKey, Access::Read), Status::Success);
    for (const Case& c : cases) {
        // Each expected line is searched with a newline on both sides, so only a whole line
        // matches and a longer line holding it as a part does not.
        EXPECT_NE(file.find(std::string("\n") + c.fileLine + "\n"), std::string::npos) << c.fileLine << "\n" << file;
        EXPECT_EQ(ReadText(key, c.name), c.text) << c.name;
    }
}

TEST_F(RegistryKeys, CreateMakesParentsAndOpensExistingKeys)
{
    RegistryKey key;
    ASSERT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
    ASSERT_EQ(key.SetString("framerate", "25"), Status::Success);
    // Create made every ancestor of the key, and the empty path opens the hive's root.
    for (const char* path : {"SOFTWARE", "SOFTWARE\\Quorvella", ""}) {
        RegistryKey parent;
        EXPECT_EQ(parent.Open(Hive::CurrentUser, path, Access::Read), Status::Success) << path;
    }
    // Creating a key that already exists must keep its values and leave the file byte for byte as
    // it was.
    const std::string before = ReadFile(UserHive());
    ASSERT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
    EXPECT_EQ(ReadText(key, "framerate"), "25");
    EXPECT_EQ(ReadFile(UserHive()), before);
}

// Key paths and value names match regardless of letter case. The second SetString replaces the
// first value but keeps its first spelling, and a delete in mixed case removes it.
TEST_F(RegistryKeys, NamesCompareWithoutCase)
{
    RegistryKey key;
    ASSERT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
    ASSERT_EQ(key.SetString("FrameRate", "24"), Status::Success);
    ASSERT_EQ(key.SetString("FRAMERATE", "29.97"), Status::Success);

    RegistryKey other;
    ASSERT_EQ(other.Open(Hive::CurrentUser, "software\\QUORVELLA\\strobix", Access::Read), Status::Success);
    EXPECT_EQ(ReadText(other, "framerate"), "29.97");
    const std::string file = ReadFile(UserHive());
    EXPECT_NE(file.find("\"FrameRate\"=\"29.97\""), std::string::npos) << file;  // first spelling kept
    EXPECT_EQ(file.find("FRAMERATE"), std::string::npos) << file;

    ASSERT_EQ(key.DeleteValue("framerATE"), Status::Success);
    EXPECT_EQ(ReadText(other, "FrameRate"), std::nullopt);
}

// The size leaves out a terminator. A buffer that is too small gets MoreData together with the
// needed size, a buffer of exactly that size succeeds, and a larger buffer reports the true
// length.
TEST_F(RegistryKeys, SizeQueryThenRead)
{
    RegistryKey key;
    ASSERT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
    const std::string path = "/usr/local/bin/strobix";
    ASSERT_EQ(key.SetString("strobixdir", path), Status::Success);

    size_t size = 0;
    ASSERT_EQ(key.QueryValueSize("strobixdir", size), Status::Success);
    EXPECT_EQ(size, path.size());  // no terminator counted

    // The buffer is filled with '#' so the check below shows that a MoreData answer writes nothing
    // into it.
    char small[8];
    std::memset(small, '#', sizeof small);
    size = sizeof small;
    EXPECT_EQ(key.QueryValue("strobixdir", small, size), Status::MoreData);
    EXPECT_EQ(size, path.size());
    EXPECT_EQ(std::string(small, sizeof small), std::string(sizeof small, '#'));

    char exact[64];
    size = path.size();
    ASSERT_EQ(key.QueryValue("strobixdir", exact, size), Status::Success);
    EXPECT_EQ(std::string(exact, size), path);

    // The size passed in is the room in the buffer, and on success it comes back as the bytes
    // written: 22 for this path, not 260.
    char room[260];
    size = sizeof room;
    ASSERT_EQ(key.QueryValue("strobixdir", room, size), Status::Success);
    EXPECT_EQ(size, path.size());
}

TEST_F(RegistryKeys, MissingKeysAndValues)
{
    RegistryKey key;
    EXPECT_EQ(key.Open(Hive::CurrentUser, kStrobixKey, Access::Read), Status::NotFound);  // no hive file yet
    EXPECT_FALSE(key.IsOpen());
    // A failed Open must not create the hive file.
    EXPECT_FALSE(fs::exists(UserHive()));

    ASSERT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
    size_t size = 99;
    EXPECT_EQ(key.QueryValueSize("proxywidth", size), Status::NotFound);
    char buffer[16];
    size = sizeof buffer;
    EXPECT_EQ(key.QueryValue("proxywidth", buffer, size), Status::NotFound);
    EXPECT_EQ(key.DeleteValue("proxywidth"), Status::NotFound);
    EXPECT_EQ(key.DeleteSubKey("Nothing"), Status::NotFound);

    RegistryKey other;
    EXPECT_EQ(other.Open(Hive::CurrentUser, "SOFTWARE\\Quorvella\\Other", Access::All), Status::NotFound);
    // Each hive is its own file, so a key made in the user hive is not found in the machine hive.
    EXPECT_EQ(other.Open(Hive::LocalMachine, kStrobixKey, Access::Read), Status::NotFound);
}

// DeleteSubKey refuses a key that still has subkeys, and its path is relative to the open key and
// ignores case. A RegistryKey whose key was deleted still exists as an object, but a write through
// it gives NotFound and a read finds nothing.
TEST_F(RegistryKeys, DeleteSubKeyRefusesKeysWithSubkeys)
{
    RegistryKey leaf;
    ASSERT_EQ(leaf.Create(Hive::CurrentUser, "SOFTWARE\\Quorvella\\Strobix\\Recent"), Status::Success);
    ASSERT_EQ(leaf.SetString("1", "clip.txt"), Status::Success);
    RegistryKey vendor;
    ASSERT_EQ(vendor.Create(Hive::CurrentUser, "SOFTWARE\\Quorvella"), Status::Success);

    EXPECT_EQ(vendor.DeleteSubKey("Strobix"), Status::AccessDenied);
    EXPECT_EQ(vendor.DeleteSubKey("strobix\\RECENT"), Status::Success);
    EXPECT_EQ(leaf.SetString("2", "x"), Status::NotFound);  // its key is gone
    EXPECT_EQ(ReadText(leaf, "1"), std::nullopt);
    EXPECT_EQ(vendor.DeleteSubKey("Strobix"), Status::Success);

    RegistryKey gone;
    EXPECT_EQ(gone.Open(Hive::CurrentUser, kStrobixKey, Access::Read), Status::NotFound);
    EXPECT_EQ(gone.Open(Hive::CurrentUser, "SOFTWARE\\Quorvella", Access::Read), Status::Success);
}

// HasSubKeys reports through its out parameter whether the named key has children, and the empty
// name means the open key itself. DeleteTree removes a key with everything under it but refuses
// the empty name instead of deleting the open key.
TEST_F(RegistryKeys, DeleteTreeAndSubKeyQuery)
{
    RegistryKey leaf;
    ASSERT_EQ(leaf.Create(Hive::CurrentUser, "SOFTWARE\\Quorvella\\Strobix\\Recent"), Status::Success);
    RegistryKey vendor;
    ASSERT_EQ(vendor.Create(Hive::CurrentUser, "SOFTWARE\\Quorvella"), Status::Success);
    bool has = false;
    EXPECT_EQ(vendor.HasSubKeys("Strobix", has), Status::Success);
    EXPECT_TRUE(has);
    EXPECT_EQ(vendor.HasSubKeys("Strobix\\Recent", has), Status::Success);
    EXPECT_FALSE(has);
    EXPECT_EQ(vendor.HasSubKeys("Other", has), Status::NotFound);

    EXPECT_EQ(vendor.DeleteTree("strobix"), Status::Success);
    EXPECT_EQ(vendor.HasSubKeys("", has), Status::Success);
    EXPECT_FALSE(has);
    EXPECT_EQ(vendor.DeleteTree("Strobix"), Status::NotFound);
    EXPECT_EQ(vendor.DeleteTree(""), Status::InvalidArgument);
}

// A multi-string is held as its texts, each with its NUL, and one more NUL:
// UTF-16LE in a Unicode hive, single bytes in a REGEDIT4 one.
TEST_F(RegistryKeys, MultiStringsInBothFileKinds)
{
    // Each round seeds the hive file before Create runs: an empty file for a Unicode hive, the
    // REGEDIT4 header for the older kind. The expected bytes show that values are then kept in
    // that file's format.
    for (const bool regedit4 : {false, true}) {
        WriteFile(UserHive(), regedit4 ? "REGEDIT4\n\n" : "");
        RegistryKey key;
        ASSERT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
        ASSERT_EQ(key.SetMultiString("list", {"Ab", "\xC3\xA9"}), Status::Success);
        // The 7 bytes hold the two texts of two bytes each, each with its NUL, then a final NUL.
        // The 12 bytes hold two 16-bit units for the first text, one for the second, a 16-bit NUL
        // after each and one more.
        const std::string expected = regedit4 ? std::string("Ab\0\xC3\xA9\0\0", 7)
                                              : std::string("A\0b\0\0\0\xE9\0\0\0\0\0", 12);
        std::string bytes(64, '\0');
        size_t size = bytes.size();
        ASSERT_EQ(key.QueryValue("list", bytes.data(), size), Status::Success);
        EXPECT_EQ(bytes.substr(0, size), expected) << regedit4;
        // Both file kinds store the value as a hex(7) line whose first byte is that of "A".
        EXPECT_NE(ReadFile(UserHive()).find("\"list\"=hex(7):41,"), std::string::npos);
        if (!regedit4) {
            // A lone 0xFF byte is not valid UTF-8, so the Unicode hive refuses it.
            EXPECT_EQ(key.SetMultiString("bad", {"\xFF"}), Status::InvalidArgument);
        }
    }
}

TEST_F(RegistryKeys, RefusedCalls)
{
    RegistryKey closed;
    size_t size = 0;
    EXPECT_EQ(closed.QueryValueSize("x", size), Status::InvalidArgument);
    EXPECT_EQ(closed.SetString("x", "y"), Status::InvalidArgument);

    // The paths have a leading or trailing backslash, an empty part between two backslashes, or a
    // line break, and each is refused with InvalidArgument.
    for (const char* path : {"\\SOFTWARE", "SOFTWARE\\", "SOFTWARE\\\\Quorvella", "SOFT\nWARE"}) {
        RegistryKey key;
        EXPECT_EQ(key.Create(Hive::CurrentUser, path), Status::InvalidArgument) << path;
    }

    RegistryKey writer;
    ASSERT_EQ(writer.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
    EXPECT_EQ(writer.SetString("two\nlines", "x"), Status::InvalidArgument);

    // A key opened with Access::Read answers every change with AccessDenied, not InvalidArgument.
    RegistryKey reader;
    ASSERT_EQ(reader.Open(Hive::CurrentUser, kStrobixKey, Access::Read), Status::Success);
    EXPECT_EQ(reader.SetString("framerate", "30"), Status::AccessDenied);
    EXPECT_EQ(reader.DeleteValue("framerate"), Status::AccessDenied);
    EXPECT_EQ(reader.DeleteSubKey("x"), Status::AccessDenied);
}

// Text that cannot stand on one quoted line is kept in hex form and read
// back unchanged; text that cannot be encoded is refused, not mangled.
TEST_F(RegistryKeys, LineBreaksSurviveInHexForm)
{
    RegistryKey key;
    ASSERT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
    // The line feed and carriage return force the hex(1) form, whose first bytes in the file show
    // two-byte units, one per character.
    const std::string text = "/home/me/odd\nname\r\xC3\xA9\n";
    ASSERT_EQ(key.SetString("strobixdir", text), Status::Success);
    // This value follows the multi-line hex entry, so reading it back checks that the hex entry
    // does not take in the line after it.
    ASSERT_EQ(key.SetString("after", "still readable"), Status::Success);
    EXPECT_NE(ReadFile(UserHive()).find("\"strobixdir\"=hex(1):2f,00,68,00"), std::string::npos);
    EXPECT_EQ(ReadText(key, "strobixdir"), text);
    EXPECT_EQ(ReadText(key, "after"), "still readable");

    // A refused SetString must leave the hive file unchanged.
    const std::string before = ReadFile(UserHive());
    EXPECT_EQ(key.SetString("bad", "\xFF\n"), Status::InvalidArgument);
    EXPECT_EQ(ReadFile(UserHive()), before);
}

TEST_F(RegistryKeys, HivesAreSeparateFiles)
{
    RegistryKey user, machine;
    ASSERT_EQ(user.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
    ASSERT_EQ(machine.Create(Hive::LocalMachine, kStrobixKey), Status::Success);
    ASSERT_EQ(user.SetString("strobixdir", "/user/strobix"), Status::Success);
    ASSERT_EQ(machine.SetString("strobixdir", "/machine/strobix"), Status::Success);

    // With the fixture's folder in STROBIX_REGISTRY_DIR, HivePath names the user.reg and
    // machine.reg files inside it.
    EXPECT_EQ(HivePath(Hive::CurrentUser), UserHive().string());
    EXPECT_EQ(HivePath(Hive::LocalMachine), MachineHive().string());
    EXPECT_NE(ReadFile(MachineHive()).find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvella\\Strobix]"), std::string::npos);
    EXPECT_EQ(ReadText(user, "strobixdir"), "/user/strobix");
    EXPECT_EQ(ReadText(machine, "strobixdir"), "/machine/strobix");
}

// This is a plain TEST and not the fixture, because it sets STROBIX_REGISTRY_DIR, XDG_CONFIG_HOME
// and HOME itself. It saves each one's prior value, or that it was unset, and puts it back at the
// end.
TEST(HivePaths, FollowTheEnvironment)
{
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"STROBIX_REGISTRY_DIR", "XDG_CONFIG_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    unsetenv("STROBIX_REGISTRY_DIR");
    setenv("HOME", "/home/alice", 1);
    setenv("XDG_CONFIG_HOME", "/srv/config", 1);
    // An absolute XDG_CONFIG_HOME holds the user hive under strobix/, while the machine hive stays
    // in /etc/strobix whatever these variables say.
    EXPECT_EQ(HivePath(Hive::CurrentUser), "/srv/config/strobix/user.reg");
    EXPECT_EQ(HivePath(Hive::LocalMachine), "/etc/strobix/machine.reg");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);  // ignored, as XDG asks
    EXPECT_EQ(HivePath(Hive::CurrentUser), "/home/alice/.config/strobix/user.reg");
    unsetenv("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME unset, the user hive falls back to $HOME/.config, as it does for a
    // relative value.
    EXPECT_EQ(HivePath(Hive::CurrentUser), "/home/alice/.config/strobix/user.reg");
    // STROBIX_REGISTRY_DIR moves both hives into that one folder.
    setenv("STROBIX_REGISTRY_DIR", "/tmp/hives", 1);
    EXPECT_EQ(HivePath(Hive::CurrentUser), "/tmp/hives/user.reg");
    EXPECT_EQ(HivePath(Hive::LocalMachine), "/tmp/hives/machine.reg");

    for (const Saved& s : saved) {
        if (s.value)
            setenv(s.name, s.value->c_str(), 1);
        else
            unsetenv(s.name);
    }
}

// Each failure a caller can meet is produced on demand, for as many calls as
// asked, and leaves the hive untouched.
TEST_F(RegistryKeys, InjectedFaults)
{
    RegistryKey key;
    ASSERT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
    ASSERT_EQ(key.SetString("framerate", "24"), Status::Success);
    const std::string before = ReadFile(UserHive());

    struct Case { FaultPoint point; Status status; };
    const Case cases[] = {
        {FaultPoint::Open, Status::AccessDenied}, {FaultPoint::Open, Status::UnreadableHive},
        {FaultPoint::Read, Status::NotFound},     {FaultPoint::Read, Status::MoreData},
        {FaultPoint::Read, Status::UnreadableHive}, {FaultPoint::Write, Status::AccessDenied},
        {FaultPoint::Write, Status::WriteFailed},
    };
    // Makes one call that passes the given fault point: Open through Create on a fresh key, Read
    // through a size query, Write through SetString. The last return is reached only for a value
    // outside those three cases.
    auto call = [&](FaultPoint point) {
        size_t size = 0;
        RegistryKey opened;
        switch (point) {
        case FaultPoint::Open: return opened.Create(Hive::CurrentUser, kStrobixKey);
        case FaultPoint::Read: return key.QueryValueSize("framerate", size);
        case FaultPoint::Write: return key.SetString("framerate", "60");
        }
        return Status::InvalidArgument;
    };
    for (const Case& c : cases) {
        // Arms the fault for two calls, so both calls fail with the chosen status and the file
        // stays as it was. ClearFaults then removes anything left over before the next case.
        FailNext(c.point, 2, c.status);
        EXPECT_EQ(call(c.point), c.status);
        EXPECT_EQ(call(c.point), c.status);
        EXPECT_EQ(ReadFile(UserHive()), before);
        ClearFaults();
    }
    // One Read fault fails only the first of ReadText's two reads, the size query, so ReadText
    // gives nothing. The next ReadText reads normally.
    FailNext(FaultPoint::Read, 1, Status::UnreadableHive);
    EXPECT_EQ(ReadText(key, "framerate"), std::nullopt);
    EXPECT_EQ(ReadText(key, "framerate"), "24");
}

}  // namespace
