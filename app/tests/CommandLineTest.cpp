/*
 * Tests how CommandLine turns an argument list into a mode, a script path, a list-only flag, batch
 * and missing-frame settings, and an error text. Batch also comes from the STROBIX_BATCH
 * environment variable, which the tests set and unset around each parse.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

TEST(CommandLine, ModesAndScriptPaths)
{
    using Mode = CommandLine::Mode;
    struct Case { std::vector<std::string> args; Mode mode; std::string path; bool list; };
    // One argument that holds both "-s" and a path is split, and quotes around the path are
    // dropped. Trailing doubled quotes are stripped from a path given apart. Help wins over a "-s"
    // that has no value. "--list" without a script is Invalid, yet ListOnly still reports it.
    const Case cases[] = {
        {{}, Mode::About, "", false},
        {{"-install"}, Mode::Install, "", false},
        {{"--install"}, Mode::Install, "", false},
        {{"--version"}, Mode::Version, "", false},
        {{"--about"}, Mode::About, "", false},
        {{"-s", "/tmp/a b.txt"}, Mode::Script, "/tmp/a b.txt", false},
        {{"-s", "/tmp/100%.txt\"\""}, Mode::Script, "/tmp/100%.txt", false},
        {{"-s \"/tmp/x y.txt\""}, Mode::Script, "/tmp/x y.txt", false},
        {{"-s /tmp/plain.txt"}, Mode::Script, "/tmp/plain.txt", false},
        {{"-s", "/tmp/s.txt", "--list"}, Mode::Script, "/tmp/s.txt", true},
        {{"--list", "-s", "/tmp/s.txt"}, Mode::Script, "/tmp/s.txt", true},
        {{"--help"}, Mode::Help, "", false},
        {{"-h", "-s"}, Mode::Help, "", false},
        {{"-install", "extra"}, Mode::Invalid, "", false},
        {{"--bogus", "-s", "x"}, Mode::Invalid, "", false},
        {{"-s"}, Mode::Invalid, "", false},
        {{"script.txt"}, Mode::Invalid, "", false},
        {{"--list"}, Mode::Invalid, "", true},
    };
    // Error text is empty exactly when the mode is not Invalid.
    for (const Case& c : cases) {
        CommandLine line(c.args);
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(line.GetMode(), c.mode) << shown;
        EXPECT_EQ(line.ScriptPath(), c.path) << shown;
        EXPECT_EQ(line.ListOnly(), c.list) << shown;
        EXPECT_EQ(line.Error().empty(), c.mode != Mode::Invalid) << shown;
    }
}

TEST(CommandLine, BatchFromTheEnvironment)
{
    const std::vector<std::string> script{"-s", "/tmp/s.txt"};
    // Unset, empty and "0" leave batch off; "1" and "yes" turn it on.
    for (const auto& [value, batch] : {std::pair<const char*, bool>{nullptr, false}, {"", false}, {"0", false},
                                       {"1", true}, {"yes", true}}) {
        if (value)
            setenv("STROBIX_BATCH", value, 1);
        else
            unsetenv("STROBIX_BATCH");
        EXPECT_EQ(CommandLine(script).Batch(), batch) << (value ? value : "unset");
    }
    // Unset again so the "--batch" check below, and later tests, see no leftover value.
    unsetenv("STROBIX_BATCH");
    EXPECT_TRUE(CommandLine({"--batch", "-s", "/tmp/s.txt"}).Batch());
}

// Each usage error names the argument or option that caused it.
TEST(CommandLine, UsageErrorsNameTheStrayArgument)
{
    struct Case { std::vector<std::string> args; std::string error; };
    const Case cases[] = {
        {{"-s", "a.txt", "b.txt"}, "unexpected argument b.txt"},
        {{"script.txt"}, "unexpected argument script.txt"},
        {{"-s"}, "option -s needs a value"},
        {{"--list"}, "no script given (-s SCRIPT)"},
        {{"--bogus", "-s", "x"}, "unknown option --bogus"},
        {{"-s", "x", "--missing", "black"}, "--missing takes skip or hold, not black"},
        {{"-s", "x", "--missing"}, "option --missing needs a value"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLine(c.args).Error(), c.error) << c.args[0];
}

// Frames are skipped by default. "--missing hold" and the joined "--missing=hold" form both hold,
// in either position relative to -s.
TEST(CommandLine, MissingFramesSkippedUnlessHeld)
{
    EXPECT_FALSE(CommandLine({"-s", "x"}).HoldMissing());
    EXPECT_FALSE(CommandLine({"-s", "x", "--missing", "skip"}).HoldMissing());
    EXPECT_TRUE(CommandLine({"-s", "x", "--missing", "hold"}).HoldMissing());
    EXPECT_TRUE(CommandLine({"--missing=hold", "-s", "x"}).HoldMissing());
}
