// Hive files as other tools write them: the forms of values, comments,
// encodings, corrupt files, and what a rewrite keeps.
#include "RegistryFixture.h"

#include "Utf16.h"

#include <sys/stat.h>

using namespace registrytest;

namespace {

using HiveFormat = RegistryFixture;

// The version 5 header and the blank line after it; one case uses the older REGEDIT4 header
// instead.
const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";

// Values as hand-written and exported files spell them, each read back as
// the bytes a caller gets.
TEST_F(HiveFormat, ReadsEveryValueForm)
{
    struct Case { const char* label; std::string file; const char* name; std::string expected; };
    // Each case writes a whole hive holding key S and reads one value back as bytes. Escaped
    // backslashes and quotes are unescaped, @ is the default value, and dword 1e gives the four
    // little-endian bytes 1e 00 00 00. hex(2) is decoded from UTF-16LE to UTF-8 without its NUL,
    // and a hex list may go on across lines that end in a backslash. A second key line differing
    // only in case reopens the same key, where the later line wins. A ] inside a key line's name
    // leaves S's value readable.
    const Case cases[] = {
        {"quoted", kHeader + "[HKEY_CURRENT_USER\\S]\n\"a\"=\"x\\\\y\\\"z\"\n", "a", "x\\y\"z"},
        {"default value", kHeader + "[HKEY_CURRENT_USER\\S]\n@=\"dflt\"\n", "", "dflt"},
        {"dword", kHeader + "[HKEY_CURRENT_USER\\S]\n\"n\"=dword:0000001e\n", "n", std::string("\x1e\0\0\0", 4)},
        {"binary", kHeader + "[HKEY_CURRENT_USER\\S]\n\"b\"=hex:01,ff,7a\n", "b", "\x01\xff\x7a"},
        {"expand string, UTF-16", kHeader + "[HKEY_CURRENT_USER\\S]\n\"e\"=hex(2):25,00,41,00,e9,00,00,00\n", "e",
         "%A\xC3\xA9"},
        {"continued hex list", kHeader + "[HKEY_CURRENT_USER\\S]\n\"e\"=hex(2):41,00,\\\n  42,00,\\\n  00,00\n", "e",
         "AB"},
        {"ANSI string in hex", "REGEDIT4\n\n[HKEY_CURRENT_USER\\S]\n\"s\"=hex(1):41,42,00\n", "s", "AB"},
        {"other type kept raw", kHeader + "[HKEY_CURRENT_USER\\S]\n\"q\"=hex(b):01,00,00,00,00,00,00,00\n", "q",
         std::string("\x01\0\0\0\0\0\0\0", 8)},
        {"CRLF, blanks and spaces", "\r\nWindows Registry Editor Version 5.00\r\n\r\n  [HKEY_CURRENT_USER\\S]  \r\n"
                                    "\"a\" = \"v\"\r\n",
         "a", "v"},
        {"byte-order mark", "\xEF\xBB\xBF" + kHeader + "[HKEY_CURRENT_USER\\S]\n\"a\"=\"bom\"\n", "a", "bom"},
        {"later line wins", kHeader + "[HKEY_CURRENT_USER\\S]\n\"a\"=\"1\"\n[HKEY_CURRENT_USER\\s]\n\"A\"=\"2\"\n", "a",
         "2"},
        {"bracket in key name", kHeader + "[HKEY_CURRENT_USER\\S]\n\"a\"=\"k\"\n[HKEY_CURRENT_USER\\S\\x]y]\n", "a", "k"},
    };
    // The file is rewritten for every case before a fresh key is opened, because each call reads
    // the hive again.
    for (const Case& c : cases) {
        WriteFile(UserHive(), c.file);
        RegistryKey key;
        ASSERT_EQ(key.Open(Hive::CurrentUser, "S", Access::Read), Status::Success) << c.label;
        EXPECT_EQ(ReadText(key, c.name), c.expected) << c.label;
    }
}

TEST_F(HiveFormat, RemovalLinesApplyInOrder)
{
    // Lines apply top to bottom. drop is set and then removed by =-. The [- line removes Old
    // together with the Sub created just above it, and the value line after that removal does not
    // bring Old back.
    WriteFile(UserHive(), kHeader + "[HKEY_CURRENT_USER\\S]\n\"keep\"=\"1\"\n\"drop\"=\"2\"\n\"drop\"=-\n"
                                    "[HKEY_CURRENT_USER\\Old\\Sub]\n\"x\"=\"y\"\n"
                                    "[-HKEY_CURRENT_USER\\Old]\n\"ignored\"=\"z\"\n");
    RegistryKey key;
    ASSERT_EQ(key.Open(Hive::CurrentUser, "S", Access::Read), Status::Success);
    EXPECT_EQ(ReadText(key, "keep"), "1");
    EXPECT_EQ(ReadText(key, "drop"), std::nullopt);
    // The same key object is reused; a failed Open leaves it closed.
    EXPECT_EQ(key.Open(Hive::CurrentUser, "Old\\Sub", Access::Read), Status::NotFound);
    EXPECT_EQ(key.Open(Hive::CurrentUser, "Old", Access::Read), Status::NotFound);
}

// A file exported on the desktop platform: UTF-16LE with a byte-order mark.
TEST_F(HiveFormat, ReadsUtf16Exports)
{
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Apple Computer, Inc.\\QuickTime]\r\n"
                             "\"QTSysDir\"=\"C:\\\\Program Files\\\\Caf\xC3\xA9\\\\\"\r\n";
    // The file is built as an export would be: the UTF-16LE byte-order mark FF FE, then the text
    // converted by Utf8ToUtf16Le.
    WriteFile(MachineHive(), "\xFF\xFE" + *Utf8ToUtf16Le(text));
    RegistryKey key;
    // The path is given in a different case from the file's key line, and non-ASCII text comes
    // back as the same UTF-8 bytes it was written with.
    ASSERT_EQ(key.Open(Hive::LocalMachine, "SOFTWARE\\apple computer, inc.\\QuickTime", Access::Read), Status::Success);
    EXPECT_EQ(ReadText(key, "QTSysDir"), "C:\\Program Files\\Caf\xC3\xA9\\");
    EXPECT_EQ(ReadText(key, "QuickTime.qts folder"), std::nullopt);
}

// A write changes its own line and nothing else: comments, other roots and
// values in other forms are written back as they were.
TEST_F(HiveFormat, RewriteKeepsTheRest)
{
    // The file mixes comments, blank lines, another root and value forms the writer does not
    // produce itself; only framerate is changed.
    const std::string original = kHeader + "; settings kept by hand\n"
                                           "[HKEY_CURRENT_USER\\SOFTWARE\\Quorvella\\Strobix]\n"
                                           "; black padding\n"
                                           "\"bgdcolor\"=\"0\"\n"
                                           "\"count\"=dword:0000001e\n"
                                           "\"blob\"=hex:01,02\n"
                                           "\"wide\"=hex(2):41,00,00,00\n"
                                           "\"framerate\"=\"24\"\n"
                                           "\n[HKEY_CLASSES_ROOT\\.tga]\n@=\"image\"\n";
    WriteFile(UserHive(), original);
    RegistryKey key;
    // Create on a key already in the file writes nothing, so the only rewrite comes from
    // SetString.
    ASSERT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
    ASSERT_EQ(key.SetString("framerate", "25"), Status::Success);
    std::string expected = original;
    expected.replace(expected.find("\"24\""), 4, "\"25\"");
    // The rewrite keeps every other byte of the original and ends with one more newline.
    EXPECT_EQ(ReadFile(UserHive()), expected + "\n");
}

TEST_F(HiveFormat, BlankFileIsAnEmptyHive)
{
    // An empty file, blank lines and a whitespace-only CRLF line each count as a hive with no
    // keys, not as a corrupt one, and can be written to.
    for (const char* blank : {"", "\n\n", " \r\n"}) {
        WriteFile(UserHive(), blank);
        RegistryKey key;
        EXPECT_EQ(key.Open(Hive::CurrentUser, kStrobixKey, Access::Read), Status::NotFound);
        ASSERT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
        ASSERT_EQ(key.SetString("a", "b"), Status::Success);
        EXPECT_EQ(ReadText(key, "a"), "b");
    }
}

// A corrupt hive reads as unreadable (callers use their defaults), and no
// write replaces it, neither through a new key nor through one opened while
// the file was still sound.
TEST_F(HiveFormat, CorruptHiveIsReportedAndKept)
{
    const std::string sound = kHeader + "[HKEY_CURRENT_USER\\SOFTWARE\\Quorvella\\Strobix]\n\"framerate\"=\"30\"\n";
    // Each entry breaks one rule of the format. In order: a wrong header, a value before any key,
    // an unclosed quote, text after a value, a bad hex digit, an unfinished hex list, a dword of
    // nine hex digits, an unknown type, an unclosed key line, a doubled separator, an unquoted
    // name, and bytes that are not text at all.
    const std::string corrupt[] = {
        "Registry Editor 9\n[HKEY_CURRENT_USER\\S]\n",
        kHeader + "\"framerate\"=\"30\"\n",  // value before any key
        kHeader + "[HKEY_CURRENT_USER\\S]\n\"framerate\"=\"30\n",
        kHeader + "[HKEY_CURRENT_USER\\S]\n\"framerate\"=\"30\" junk\n",
        kHeader + "[HKEY_CURRENT_USER\\S]\n\"framerate\"=hex:1g\n",
        kHeader + "[HKEY_CURRENT_USER\\S]\n\"framerate\"=hex:01,\n",
        kHeader + "[HKEY_CURRENT_USER\\S]\n\"framerate\"=dword:123456789\n",
        kHeader + "[HKEY_CURRENT_USER\\S]\n\"framerate\"=word:1\n",
        kHeader + "[HKEY_CURRENT_USER\\S\n",
        kHeader + "[HKEY_CURRENT_USER\\\\S]\n",
        kHeader + "[HKEY_CURRENT_USER\\S]\nframerate=30\n",
        std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10),
    };
    for (const std::string& bytes : corrupt) {
        WriteFile(UserHive(), sound);
        RegistryKey opened;
        // The key is opened while the file is sound and the file is then replaced underneath it,
        // so each later call must reload the hive and meet the corruption.
        ASSERT_EQ(opened.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
        WriteFile(UserHive(), bytes);

        EXPECT_EQ(ReadText(opened, "framerate"), std::nullopt) << bytes;
        size_t size = 0;
        EXPECT_EQ(opened.QueryValueSize("framerate", size), Status::UnreadableHive) << bytes;
        // Writes through the key that was already open also fail with UnreadableHive instead of
        // writing a new hive over the broken one.
        EXPECT_EQ(opened.SetString("strobixdir", "/bin/strobix"), Status::UnreadableHive) << bytes;
        EXPECT_EQ(opened.DeleteValue("framerate"), Status::UnreadableHive) << bytes;
        RegistryKey key;
        EXPECT_EQ(key.Open(Hive::CurrentUser, kStrobixKey, Access::Read), Status::UnreadableHive) << bytes;
        EXPECT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::UnreadableHive) << bytes;
        // The bytes stay exactly as written, so no call rewrote the corrupt file.
        EXPECT_EQ(ReadFile(UserHive()), bytes);
    }
}

TEST_F(HiveFormat, HiveThatIsNoFileIsUnreadable)
{
    // A folder at the hive's path reads as unreadable for reads and writes alike, and it is left
    // in place.
    fs::create_directories(UserHive());
    RegistryKey key;
    EXPECT_EQ(key.Open(Hive::CurrentUser, kStrobixKey, Access::Read), Status::UnreadableHive);
    EXPECT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::UnreadableHive);
    EXPECT_TRUE(fs::is_directory(UserHive()));
}

// The hive is replaced whole by rename: no temporary files stay behind, the
// file keeps its mode, and a hive kept elsewhere through a link stays linked.
TEST_F(HiveFormat, ReplacementKeepsModeAndLink)
{
    // The hive path is made a symbolic link to a file with mode 0600 in another folder.
    const fs::path target = folder / "dotfiles" / "strobix.reg";
    fs::create_directories(target.parent_path());
    WriteFile(target, kHeader);
    chmod(target.c_str(), 0600);
    fs::create_symlink(target, UserHive());

    RegistryKey key;
    ASSERT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::Success);
    ASSERT_EQ(key.SetString("lastdir", "/data"), Status::Success);

    // After the write the hive path is still a link, and the target holds the new value and keeps
    // owner read and write only.
    EXPECT_TRUE(fs::is_symlink(UserHive()));
    EXPECT_NE(ReadFile(target).find("\"lastdir\"=\"/data\""), std::string::npos);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(target.parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the hive and its lock file remain in the target's folder, so no temporary file from the
    // replacement is left behind.
    EXPECT_EQ(names, (std::vector<std::string>{"strobix.reg", "strobix.reg.lock"}));
}

}  // namespace
