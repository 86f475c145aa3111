/*
 * Checks that ScriptReader splits a file the way a text-mode read into a fixed line buffer does.
 * CR LF becomes LF, a lone CR stays, a NUL cuts its line short, and a line that fills the buffer
 * comes out in pieces.
 */
#include "ScriptReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadAll(const std::string& bytes)
{
    std::string path = std::string(std::getenv("TMPDIR")) + "/script.txt";
    std::ofstream(path, std::ios::binary) << bytes;
    ScriptReader reader(path);
    EXPECT_TRUE(reader.IsOpen());
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line))
        lines.push_back(line);
    return lines;
}

}  // namespace

TEST(ScriptReader, ReadsLikeTextModeLineBuffer)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(ReadAll("a\r\nb\nc"), (Lines{"a\n", "b\n", "c"}));
    // Only the final CR LF pair turns into LF: in "a\rb\r\r\n" the CR before it and the CR after
    // "a" stay in the text.
    EXPECT_EQ(ReadAll("a\rb\r\r\n"), (Lines{"a\rb\r\n"}));
    EXPECT_EQ(ReadAll(std::string("x\0y\nz\n", 6)), (Lines{"x", "z\n"}));
    EXPECT_EQ(ReadAll(""), Lines{});

    // 2047 characters fill the buffer, so the line's end, or its newline alone, comes back as a
    // second line.
    std::string longLine(2047, 'q');
    Lines pieces = ReadAll(longLine + "rest\r\n");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], longLine);
    EXPECT_EQ(pieces[1], "rest\n");
    EXPECT_EQ(ReadAll(longLine + "\n"), (Lines{longLine, "\n"}));
}

TEST(ScriptReader, MissingFileIsNotOpen)
{
    ScriptReader reader("/no/such/script.txt");
    EXPECT_FALSE(reader.IsOpen());
    std::string line;
    EXPECT_FALSE(reader.ReadLine(line));
}
