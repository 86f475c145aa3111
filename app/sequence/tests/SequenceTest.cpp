/*
 * Tests Sequence against script lines: the diagnostic each line gets, the frame paths an accepted
 * line expands to, and its hash and printf name forms and description. It also covers enumeration
 * wrapping past the last frame, ranges too long for an int, and NamesFrame's exact-padding match.
 * FormatFrameNumber is tested here too, filling the first integer conversion of a pattern.
 */
#include "FrameNumberFormat.h"
#include "Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The do-while asks for a name before testing IsEnumerating, so a still image, which is never
// enumerating, still gives its one path.
std::vector<std::string> Expand(Sequence& sequence)
{
    std::vector<std::string> names;
    sequence.ResetEnumeration();
    std::string name;
    do {
        sequence.GetNextFrameName(name);
        names.push_back(sequence.GetDirectory() + name);
    } while (sequence.IsEnumerating());
    return names;
}

// An empty diagnostic means the line was accepted; refused lines leave frames empty.
struct LineCase {
    const char* line;
    const char* diagnostic;
    std::vector<std::string> frames;  // full paths, when accepted
};

}  // namespace

TEST(Sequence, ParsesScriptLines)
{
    // The number of hashes sets the zero padding, and longer numbers are written in full ("#" with
    // 10 gives "10"). Hashes split by other text ("a#b#") become one field as wide as the span
    // from first to last hash. A name with no hash and no integer conversion is a still image: one
    // frame whatever IN and OUT are, even IN 7 and OUT 3.
    const LineCase cases[] = {
        {"\"C:\\f\\a.####.tga\"\t1\t3\n", "", {"C:\\f\\a.0001.tga", "C:\\f\\a.0002.tga", "C:\\f\\a.0003.tga"}},
        {"\"C:\\f\\a.####.tga\" 1 2\n", "", {"C:\\f\\a.0001.tga", "C:\\f\\a.0002.tga"}},
        {"'C:\\f\\a.####.tga' 9 10", "", {"C:\\f\\a.0009.tga", "C:\\f\\a.0010.tga"}},
        {"\"C:\\f\\a.%04d.tga\" 5 5\n", "", {"C:\\f\\a.0005.tga"}},
        {"\"C:\\f\\still.tga\" 7 3\n", "", {"C:\\f\\still.tga"}},
        {"\"C:\\my shots\\a.####.tga\" 1 1\n", "", {"C:\\my shots\\a.0001.tga"}},
        {"\"C:/shots/a.##.tga\" 8 8\n", "", {"C:/shots/a.08.tga"}},
        {"\"/f/shot_#.png\" 8 11", "", {"/f/shot_8.png", "/f/shot_9.png", "/f/shot_10.png", "/f/shot_11.png"}},
        {"\"/f/shot.%05d.dpx\" 0 2", "", {"/f/shot.00000.dpx", "/f/shot.00001.dpx", "/f/shot.00002.dpx"}},
        {"\"/f/a#b#.tga\" 7 7", "", {"/f/a007.tga"}},
        {"\"/f/take1.####.tga\" 12345 12345", "", {"/f/take1.12345.tga"}},
        {"\"/f/%d.tga\" 3 4", "", {"/f/3.tga", "/f/4.tga"}},  // no width: unpadded numbers
        {"\"/f/%d.tga\" 9 10", "", {"/f/9.tga", "/f/10.tga"}},
        {"\"/f/5%_done.tga\" 3 4", "", {"/f/5%_done.tga"}},  // no number conversion: a still image
        {"\"/f/100%%.tga\" 1 2", "", {"/f/100%.tga"}},
        {"\"/f/a%s%n.tga\" 1 2", "", {"/f/a%s%n.tga"}},  // only integer conversions take the number
        {"", "An empty line.", {}},
        {" \t \n", "An empty line.", {}},
        {"\n", "An empty line.", {}},
        {"# comment", "A comment line.", {}},
        {"   ! also a comment", "A comment line.", {}},
        {"C:\\f\\a.####.tga 1 10", "Sequence names should be enclosed by quotation marks.", {}},
        {"\"C:\\f\\a.####.tga 1 10", "Sequence names should be enclosed by quotation marks.", {}},
        {"\"C:\\f\\a.####.tga' 1 10", "Sequence names should be enclosed by quotation marks.", {}},
        {"\"\" 1 10", "Illegal sequence names.", {}},
        {"\"C:\\f\\a\t.tga\" 1 10", "Illegal sequence names.", {}},
        {"\"C:\\f\\a.####.tga\"", "Missing IN field.", {}},
        {"\"C:\\f\\a.####.tga\" 1\n", "Missing OUT field.", {}},
        {"\"a.####.tga\" 1 10", "No directory specified.", {}},
        {"\"C:\\f\\\" 1 10", "No file name specified.", {}},
        {"\"/f/a.%0261d.tga\" 1 10", "No file name specified.", {}},
        {"\"C:\\f\\a.####.tga\" 10 1", "Illegal IN and/or OUT index.", {}},
        {"\"C:\\f\\a.####.tga\" -1 1", "Illegal IN and/or OUT index.", {}},
        {"\"C:\\f\\a.####.tga\" 1 \n", "Illegal IN and/or OUT index.", {}},  // the newline is OUT: 0
    };
    // For refused lines, the frame count and expansion are not checked.
    for (const LineCase& c : cases) {
        Sequence sequence(c.line);
        EXPECT_EQ(sequence.Diagnostic(), c.diagnostic) << c.line;
        if (!sequence.Diagnostic().empty())
            continue;
        EXPECT_EQ(sequence.GetFrameCount(), static_cast<int64_t>(c.frames.size())) << c.line;
        EXPECT_EQ(Expand(sequence), c.frames) << c.line;
    }
}

TEST(Sequence, NameFormsAndDescription)
{
    // The description is the text after the tab following OUT, kept as written, including its
    // trailing space and newline. The hash run of "shot.#####.dpx" lies at positions 5 to 9.
    Sequence printf("\"/f/shot.%05d.dpx\" 0 2\tday one \n");
    EXPECT_EQ(printf.GetHashName(), "shot.#####.dpx");
    EXPECT_EQ(printf.GetPattern(), "shot.%05d.dpx");
    EXPECT_EQ(printf.GetDescription(), "day one \n");
    EXPECT_EQ(printf.GetFirstHash(), 5);
    EXPECT_EQ(printf.GetLastHash(), 9);

    Sequence hash("\"/f/a#b#.tga\" 1 1");
    EXPECT_EQ(hash.GetPattern(), "a%03d.tga");
    EXPECT_EQ(hash.GetDescription(), "");

    // With a '#' in the directory, the file name's %03d is not turned into hashes, and the line
    // counts as one frame although IN 4 and OUT 9 span six.
    Sequence hashInDirectory("\"/f#1/a.%03d.tga\" 4 9");
    EXPECT_EQ(hashInDirectory.GetHashName(), "a.%03d.tga");
    EXPECT_EQ(hashInDirectory.GetFrameCount(), 1);

    // A line that ends right after OUT has an empty description.
    Sequence endsAtOut("\"/f/a.##.tga\" 1 2");
    EXPECT_EQ(endsAtOut.GetDescription(), "");
}

// GetNextFrameName after the last frame starts again at the first. IsEnumerating is false once the
// last frame has been given.
TEST(Sequence, EnumerationWrapsAndStartsOver)
{
    Sequence sequence("\"/f/a.#.tga\" 1 3");
    std::string name;
    sequence.GetFirstFrameName(name);
    EXPECT_EQ(name, "a.1.tga");
    EXPECT_TRUE(sequence.IsEnumerating());
    sequence.GetNextFrameName(name);
    EXPECT_EQ(name, "a.2.tga");
    sequence.GetNextFrameName(name);
    EXPECT_EQ(name, "a.3.tga");
    EXPECT_FALSE(sequence.IsEnumerating());
    sequence.GetNextFrameName(name);
    EXPECT_EQ(name, "a.1.tga");

    Sequence still("\"/f/still.tga\" 0 0");
    still.GetFirstFrameName(name);
    EXPECT_EQ(name, "still.tga");
    EXPECT_FALSE(still.IsEnumerating());

    // A refused line leaves the caller's name untouched.
    Sequence refused("\"/f/a.#.tga\" 3 1");
    name = "unchanged";
    refused.GetFirstFrameName(name);
    refused.GetNextFrameName(name);
    EXPECT_EQ(name, "unchanged");
}

// Ten hashes are exactly wide enough for 2000000000. The range 0 .. 2147483647 holds 2147483648
// frames, one more than an int can hold, so the count is 64-bit.
TEST(Sequence, HugeRangeIsARange)
{
    Sequence sequence("\"/f/a.##########.dpx\" 0 2000000000");
    EXPECT_EQ(sequence.Diagnostic(), "");
    EXPECT_EQ(sequence.GetFrameCount(), 2000000001);
    EXPECT_EQ(sequence.FrameName(2000000000), "a.2000000000.dpx");

    Sequence widest("\"/f/a.#.dpx\" 0 2147483647");
    EXPECT_EQ(widest.GetFrameCount(), 2147483648);
    EXPECT_EQ(widest.FrameName(2147483647), "a.2147483647.dpx");
}

// Widths are clamped to 260 characters ("%0999999999d" gives 259 zeros and "3"). "%%" becomes "%",
// and a lone trailing '%' stays as it is.
TEST(FrameNumberFormat, OnlyTheFirstIntegerConversionIsFilled)
{
    struct Case { const char* pattern; int frame; std::string name; };
    const Case cases[] = {
        {"a.%04d.tga", 7, "a.0007.tga"},
        {"a.%04d.tga", 12345, "a.12345.tga"},
        {"a.%d.tga", 42, "a.42.tga"},
        {"a.%5d.tga", 42, "a.   42.tga"},
        {"%d_%d", 1, "1_%d"},
        {"%s%n%p", 1, "%s%n%p"},
        {"%0999999999d", 3, std::string(259, '0') + "3"},  // widths are clamped
        {"100%%_%03d", 5, "100%_005"},
        {"trailing%", 5, "trailing%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFrameNumber(c.pattern, c.frame), c.name) << c.pattern;
}

// A file name matches only with the sequence's own padding and a number between IN and OUT. For
// "####" with 8..12, "a.010.tga" and "a.00010.tga" are refused while "a.0010.tga" is accepted.
TEST(Sequence, NamesOnlyItsOwnFrames)
{
    struct Case { const char* line; const char* name; bool named; };
    const Case cases[] = {
        {"\"/f/a.####.tga\" 8 12", "a.0010.tga", true},
        {"\"/f/a.####.tga\" 8 12", "a.0013.tga", false},   // past OUT
        {"\"/f/a.####.tga\" 8 12", "a.010.tga", false},    // not the sequence's padding
        {"\"/f/a.####.tga\" 8 12", "a.00010.tga", false},
        {"\"/f/a.####.tga\" 8 12", "b.0010.tga", false},
        {"\"/f/a.####.tga\" 8 12", "a.0x10.tga", false},
        {"\"/f/a.#.tga\" 9 12", "a.11.tga", true},         // more digits than hashes, written in full
        {"\"/f/a.%03d.tga\" 0 2", "a.002.tga", true},
        {"\"/f/still.tga\" 0 0", "still.tga", true},
        {"\"/f/still.tga\" 0 0", "still.tg", false},
    };
    for (const Case& c : cases) {
        Sequence sequence(c.line);
        ASSERT_EQ(sequence.Diagnostic(), "") << c.line;
        EXPECT_EQ(sequence.NamesFrame(c.name), c.named) << c.line << " " << c.name;
    }
}
