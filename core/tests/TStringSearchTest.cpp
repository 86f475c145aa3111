// TString: searching, tokenizing and frame-name comparison.
#include "StringChecks.h"
#include "TString.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace {

TEST(TStringFind, Character)
{
    struct Case { const char* text; char ch; int start; int expected; };
    // Each row is searched from its start index. For example, 'c' from 3 in "abcabc" skips index 2
    // and finds 5. Searching for NUL gives -1 rather than the terminator's index 6.
    const Case cases[] = {
        {"abcabc", 'c', 3, 5},
        {"abcabc", 'c', 0, 2},
        {"abcabc", 'c', 5, 5},
        {"abcabc", 'c', 6, -1},       // start at length
        {"abcabc", 'c', 100, -1},
        {"abcabc", 'c', -4, 2},       // negative start counts as 0
        {"abcabc", 'c', INT_MIN, 2},
        {"abcabc", 'x', 0, -1},
        {"abcabc", '\0', 0, -1},
        {"", 'a', 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" '" << c.ch << "' from " << c.start);
        EXPECT_EQ(TString(c.text).Find(c.ch, c.start), c.expected);
    }
}

TEST(TStringFind, Text)
{
    struct Case { const char* text; const char* sought; int start; int expected; };
    // An empty or null sought string gives -1, not 0. So does a sought string that cannot fit in
    // the text after start, as with "abc" from 4 in "abcabc".
    const Case cases[] = {
        {"abcabc", "bc", 2, 4},
        {"abcabc", "bc", 0, 1},
        {"abcabc", "bc", -1, 1},      // negative start counts as 0
        {"abcabc", "x", 0, -1},
        {"abcabc", "abc", 4, -1},
        {"abcabc", "abcabcd", 0, -1},
        {"abcabc", "abcabc", 0, 0},
        {"abcabc", "c", 6, -1},
        {"abcabc", "c", 100, -1},
        {"abcabc", "", 0, -1},
        {"abcabc", nullptr, 0, -1},
        {"", "a", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" \"" << (c.sought ? c.sought : "(null)")
                                        << "\" from " << c.start);
        EXPECT_EQ(TString(c.text).Find(c.sought, c.start), c.expected);
    }
}

TEST(TStringFind, ReverseFindAndFindOneOf)
{
    const TString s("abcabc");
    // ReverseFind returns the last matching index, such as 3 for the second 'a'. The terminator is
    // never matched.
    EXPECT_EQ(s.ReverseFind('a'), 3);
    EXPECT_EQ(s.ReverseFind('c'), 5);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    EXPECT_EQ(s.ReverseFind('\0'), -1);
    EXPECT_EQ(TString().ReverseFind('a'), -1);

    // FindOneOf returns the lowest index holding any character of the set, whatever the order of
    // the set: "cb" finds 'b' at 1 before 'c' at 2.
    EXPECT_EQ(s.FindOneOf("xc"), 2);
    EXPECT_EQ(s.FindOneOf("cb"), 1);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.FindOneOf(""), -1);
    EXPECT_EQ(s.FindOneOf(nullptr), -1);
    // A high byte such as 0xFF is matched like any other character.
    EXPECT_EQ(TString("\xFF" "a").FindOneOf("\xFF"), 0);
}

TEST(TStringTokenize, WalksTheTokens)
{
    using Steps = std::vector<std::pair<const char*, int>>;  // token, pos after
    struct Case { const char* text; const char* delims; int pos; Steps steps; };
    // Tokenize skips leading delimiters and returns the run up to the next delimiter. It leaves
    // pos on the delimiter that ended the run, or on the length: "a" in ",,a,,bc" leaves pos 3.
    // Once only delimiters remain, the token is empty and pos moves to the length. A negative pos
    // starts at 0, and a pos past the end is left as it was.
    const Case cases[] = {
        {",,a,,bc", ",", 0, {{"a", 3}, {"bc", 7}, {"", 7}}},
        {"a b;c", " ;", 0, {{"a", 1}, {"b", 3}, {"c", 5}, {"", 5}}},
        {"a,b,,", ",", 0, {{"a", 1}, {"b", 3}, {"", 5}, {"", 5}}},  // ends in delimiters
        {",,,", ",", 0, {{"", 3}}},
        {"abc", "", 0, {{"abc", 3}, {"", 3}}},
        {"abc", nullptr, 0, {{"abc", 3}, {"", 3}}},
        {"x,y", ",", -5, {{"x", 1}, {"y", 3}}},
        {"x,y", ",", 2, {{"y", 3}}},
        {"x,y", ",", 9, {{"", 9}}},                  // pos beyond the end stays
        {"", ",", 0, {{"", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" from " << c.pos);
        const TString s(c.text);
        int pos = c.pos;
        for (const auto& [token, after] : c.steps) {
            // Each token is also checked for an exactly sized buffer.
            ExpectText(s.Tokenize(c.delims, pos), token);
            EXPECT_EQ(pos, after);
        }
    }
}

TEST(TStringTokenize, StopsAtTheFirstNulInTheBuffer)
{
    TString s("ab,cd");
    s.GetBuffer()[3] = '\0';  // the length stays 5
    int pos = 0;
    // Tokenize scans up to the first NUL, not up to the stored length. After "ab" stops at the
    // comma at 2, the NUL at 3 ends the text, so the "d" after it is never reached and pos stays
    // at 3.
    ExpectText(s.Tokenize(",", pos), "ab");
    EXPECT_EQ(pos, 2);
    ExpectText(s.Tokenize(",", pos), "");
    EXPECT_EQ(pos, 3);
    ExpectText(s.Tokenize(",", pos), "");
    EXPECT_EQ(pos, 3);
}

TEST(TStringSequence, IsSameSequence)
{
    struct Case { const char* a; const char* b; int expected; };
    // The result is the index of the first differing character. This holds only when every
    // differing character is a digit and all of them lie in one unbroken run of digits; equal
    // digits between them are allowed, as in "1009" against "2001". Equal strings, different
    // lengths, a differing non-digit, or two runs separated by a non-digit give -1.
    const Case cases[] = {
        {"shot_0009.dpx", "shot_0010.dpx", 7},
        {"shot_0009.dpx", "shot_0019.dpx", 7},
        {"f1.tga", "f2.tga", 1},
        {"1009", "2001", 0},                  // differences joined by equal digits
        {"a1b2", "a3b4", -1},                 // two runs
        {"x9_1", "x8_2", -1},
        {"frame1", "frame1", -1},             // equal
        {"f01", "g01", -1},                   // a letter differs
        {"f1a", "f1b", -1},
        {"frame1", "frame12", -1},            // lengths differ
        {"", "", -1},
        {"9\xFF", "8\xFF", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
        EXPECT_EQ(TString(c.a).IsSameSequence(TString(c.b)), c.expected);
        // Both orders are checked, so the result must not depend on which name is the receiver.
        EXPECT_EQ(TString(c.b).IsSameSequence(TString(c.a)), c.expected);
    }
}

}  // namespace
