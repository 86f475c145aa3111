// TString: construction, assignment, appending, element access, conversion,
// formatting, trimming, the in-place slices and comparison.
#include "CoreExceptions.h"
#include "StringChecks.h"
#include "TString.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <type_traits>

namespace {

// A null const char* variable, used wherever the tests pass null text through the const char*
// overloads.
const char* const kNull = nullptr;

TEST(TStringConstruction, NullAndDefaultGiveTheEmptyString)
{
    ExpectText(TString(kNull), "");
    ExpectText(TString(), "");
    ExpectText(TString(""), "");
}

TEST(TStringConstruction, EveryStringOwnsItsBuffer)
{
    const TString a("frame");
    const TString b(a);
    const TString empty1;
    const TString empty2;
    ExpectText(b, "frame");
    EXPECT_NE(a.GetString(), b.GetString());
    // Copies and separately built empty strings each get their own allocation, so a write through
    // one, as c[0] below, never shows in another.
    EXPECT_NE(empty1.GetString(), empty2.GetString());  // no shared empty string

    TString c(a);
    c[0] = 'F';
    ExpectText(a, "frame");
    ExpectText(c, "Frame");
}

TEST(TStringConstruction, IsATObjWithAVirtualDestructor)
{
    static_assert(std::is_base_of_v<TObj, TString>);
    // The virtual destructor lets the unique_ptr<TObj> below release a TString's buffer when it
    // deletes through the base pointer.
    static_assert(std::has_virtual_destructor_v<TObj>);
    std::unique_ptr<TObj> object(new TString("freed through the base"));
    object.reset();  // the sanitizer build reports the buffer if it leaked
}

TEST(TStringAssignment, SelfAssignmentKeepsEverything)
{
    TString s("same");
    const TString& alias = s;
    char* before = s.GetBuffer();
    // Assigning from an alias of itself keeps the same allocation rather than freeing and
    // reallocating it.
    s = alias;
    EXPECT_EQ(s.GetBuffer(), before);
    ExpectText(s, "same");
}

TEST(TStringAssignment, EqualTextKeepsTheBuffer)
{
    TString s("clip");
    char* before = s.GetBuffer();
    s = "clip";
    EXPECT_EQ(s.GetBuffer(), before);
    // Equal text keeps the current allocation, even when the source is the string's own pointer.
    s = s.GetString();
    EXPECT_EQ(s.GetBuffer(), before);
    ExpectText(s, "clip");
}

TEST(TStringAssignment, NewTextGetsAFreshExactBuffer)
{
    TString s("clip");
    char* before = s.GetBuffer();
    s = "a longer clip";
    // Different text gets a new allocation sized exactly to it.
    EXPECT_NE(s.GetBuffer(), before);
    ExpectText(s, "a longer clip");

    s = TString("x");
    ExpectText(s, "x");
    s = kNull;
    ExpectText(s, "");
}

TEST(TStringAssignment, TextFromItsOwnBuffer)
{
    TString s("hello world");
    // The source is a suffix inside the string's own buffer. The result can only come out as
    // "world" if that text is read before the old buffer is released.
    s = s.GetString() + 6;
    ExpectText(s, "world");
    s = s.GetString() + s.GetLength();  // its own terminator
    ExpectText(s, "");
}

TEST(TStringAppend, AppendsIncludingItself)
{
    TString s("ab");
    s += "cd";
    ExpectText(s, "abcd");
    s += TString("e");
    ExpectText(s, "abcde");
    // The source is a tail of its own buffer: "de" from index 3 of "abcde" gives "abcdede".
    // Appending s to itself then doubles the 7 characters to 14.
    s += s.GetString() + 3;
    ExpectText(s, "abcdede");
    s += s;
    ExpectText(s, "abcdedeabcdede");
    // Null and empty appends leave the text unchanged.
    s += kNull;
    s += "";
    ExpectText(s, "abcdedeabcdede");
}

TEST(TStringAccess, IndicesInsideReadAndWrite)
{
    TString s("abc");
    const TString& view = s;
    EXPECT_EQ(view[0], 'a');
    EXPECT_EQ(view[2], 'c');
    s[1] = 'X';
    ExpectText(s, "aXc");
}

TEST(TStringAccess, IndicesOutsideThrowOutOfBoundary)
{
    TString s("abc");
    const TString& view = s;
    // Both the writable and the const operator[] refuse every index outside 0 to length - 1. That
    // includes 3, the terminator's position, and the extremes of int.
    for (int i : {-1, 3, 4, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(i);
        EXPECT_THROW(s[i], OutOfBoundary);
        EXPECT_THROW(static_cast<void>(view[i]), OutOfBoundary);
    }
    TString empty;
    EXPECT_THROW(empty[0], OutOfBoundary);
}

TEST(TStringAccess, WritesThroughTheBufferKeepTheLength)
{
    TString s("abc");
    s.GetBuffer()[0] = 'z';
    EXPECT_STREQ(s.GetString(), "zbc");
    // Writing a NUL through GetBuffer leaves GetLength at 3, because the stored length is not
    // recomputed from the text.
    s.GetBuffer()[1] = '\0';
    EXPECT_EQ(s.GetLength(), 3);
}

TEST(TStringAccess, EmptyGivesAFreshOneByteBuffer)
{
    TString s("abc");
    char* before = s.GetBuffer();
    s.Empty();
    EXPECT_NE(s.GetBuffer(), before);
    ExpectText(s, "");
    // Emptying a string that is already empty still leaves an exact one-byte buffer.
    s.Empty();
    ExpectText(s, "");
}

TEST(TStringConversion, Integer)
{
    struct Case { const char* text; int pos; int expected; };
    // Parsing starts at pos, skips leading whitespace, takes an optional sign and stops at the
    // first non-digit. Text without digits gives 0, a pos outside 0 to length - 1 gives 0, and
    // values beyond int saturate to INT_MAX or INT_MIN.
    const Case cases[] = {
        {"  -42abc", 0, -42},
        {"\t+17", 0, 17},
        {"abc", 0, 0},
        {"", 0, 0},
        {"x123", 1, 123},
        {"12 34", 2, 34},
        {"123", 3, 0},           // pos at the end
        {"123", 4, 0},           // pos beyond the end
        {"123", -1, 0},          // negative pos
        {"99999999999", 0, INT_MAX},
        {"-99999999999", 0, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" from " << c.pos);
        EXPECT_EQ(TString(c.text).Integer(c.pos), c.expected);
    }
}

TEST(TStringConversion, Double)
{
    struct Case { const char* text; int pos; double expected; };
    // The exponent in "3.5e2" is read, and parsing stops at 'x'. pos 4 in "fps 29.97" starts at
    // the '2'. pos 3 (the length), 5 and -2 in "1.5" all give 0.0.
    const Case cases[] = {
        {"3.5e2x", 0, 350.0},
        {"  -0.25", 0, -0.25},
        {"abc", 0, 0.0},
        {"fps 29.97", 4, 29.97},
        {"1.5", 3, 0.0},
        {"1.5", 5, 0.0},
        {"1.5", -2, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" from " << c.pos);
        EXPECT_DOUBLE_EQ(TString(c.text).Double(c.pos), c.expected);
    }
}

TEST(TStringFormat, ReplacesTheText)
{
    TString s("old text");
    // Format replaces the whole text rather than appending to it; "%04d" of 9 gives "0009".
    s.Format("%s_%04d.%s", "shot", 9, "dpx");
    ExpectText(s, "shot_0009.dpx");
    s.Format("%s", "");
    ExpectText(s, "");
    const char* none = nullptr;
    s.Format(none);
    ExpectText(s, "");
}

TEST(TStringFormat, LongOutputIsCutAt2047Characters)
{
    // Lengths 2046 and 2047 come through whole. Lengths 2048 and 5000 keep only their first 2047
    // characters, and the buffer still ends exactly after them.
    for (std::size_t size : {2046u, 2047u, 2048u, 5000u}) {
        SCOPED_TRACE(size);
        const std::string text(size, 'a');
        TString s;
        s.Format("%s", text.c_str());
        ExpectText(s, text.substr(0, 2047).c_str());
    }
}

TEST(TStringFormat, ArgumentsMayComeFromItsOwnBuffer)
{
    TString s("abc");
    // Both arguments point into the current buffer, so they must be read before the new text
    // replaces it: "abc" and "bc" give "abc-bc".
    s.Format("%s-%s", s.GetString(), s.GetString() + 1);
    ExpectText(s, "abc-bc");
}

TEST(TStringTrim, TrimLeftAndTrimRight)
{
    enum class Side { Left, Right };
    struct Case { const char* text; Side side; char ch; bool inclusive; bool result; const char* expected; };
    // TrimLeft drops the text before the first ch, and ch too when inclusive. TrimRight drops the
    // text after the last ch, and ch too when inclusive. Both return false and keep the text when
    // ch is absent.
    const Case cases[] = {
        {"path/to/file", Side::Left, '/', true, true, "to/file"},
        {"path/to/file", Side::Left, '/', false, true, "/to/file"},
        {"path/to/file", Side::Right, '/', true, true, "path/to"},
        {"path/to/file", Side::Right, '/', false, true, "path/to/"},
        {"x", Side::Left, 'x', false, true, "x"},
        {"x", Side::Left, 'x', true, true, ""},
        {"x", Side::Right, 'x', false, true, "x"},
        {"x", Side::Right, 'x', true, true, ""},
        {"file", Side::Left, '/', true, false, "file"},
        {"file", Side::Right, '/', false, false, "file"},
        {"", Side::Left, '/', true, false, ""},
        {"", Side::Right, '/', true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << (c.side == Side::Left ? "left" : "right")
                                        << " inclusive " << c.inclusive);
        TString s(c.text);
        const bool result = c.side == Side::Left ? s.TrimLeft(c.ch, c.inclusive) : s.TrimRight(c.ch, c.inclusive);
        EXPECT_EQ(result, c.result);
        ExpectText(s, c.expected);
    }
}

// Left, Right and Mid, and their in-place forms MakeLeft, MakeRight and
// MakeMid, give the same text for the same arguments.
TEST(TStringSlices, ConstAndInPlaceFormsAgree)
{
    enum class Op { Left, Right, Mid };
    struct Case { Op op; int a; int b; const char* expected; };
    // A Left or Right count beyond the length takes the whole string, and a count of zero or less
    // takes nothing. Mid clamps a negative start to 0 without shortening the count, so (-2, 3)
    // gives "abc". It cuts the count at the end, so (4, 10) gives "ef". A start at or past the
    // end, or a count of zero or less, gives "".
    const Case cases[] = {
        {Op::Left, 2, 0, "ab"},
        {Op::Left, 6, 0, "abcdef"},
        {Op::Left, 10, 0, "abcdef"},
        {Op::Left, 0, 0, ""},
        {Op::Left, -3, 0, ""},
        {Op::Right, 2, 0, "ef"},
        {Op::Right, 10, 0, "abcdef"},
        {Op::Right, 0, 0, ""},
        {Op::Right, -1, 0, ""},
        {Op::Mid, 2, 3, "cde"},
        {Op::Mid, 4, 10, "ef"},
        {Op::Mid, 0, 6, "abcdef"},
        {Op::Mid, -2, 3, "abc"},
        {Op::Mid, 6, 2, ""},
        {Op::Mid, 10, 2, ""},
        {Op::Mid, 2, -1, ""},
        {Op::Mid, 2, 0, ""},
    };
    const TString source("abcdef");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(c.op) << " (" << c.a << ", " << c.b << ")");
        TString inPlace(source);
        switch (c.op) {
        case Op::Left:
            ExpectText(source.Left(c.a), c.expected);
            inPlace.MakeLeft(c.a);
            break;
        case Op::Right:
            ExpectText(source.Right(c.a), c.expected);
            inPlace.MakeRight(c.a);
            break;
        case Op::Mid:
            ExpectText(source.Mid(c.a, c.b), c.expected);
            inPlace.MakeMid(c.a, c.b);
            break;
        }
        ExpectText(inPlace, c.expected);
    }
    // The const forms returned new strings and left source untouched.
    ExpectText(source, "abcdef");
}

TEST(TStringSlices, WholeStringInPlaceLeavesTheBuffer)
{
    TString s("abcdef");
    char* before = s.GetBuffer();
    s.MakeLeft(6);
    s.MakeRight(100);
    s.MakeMid(0, 6);
    // When the slice covers the whole string, the in-place forms keep the same allocation.
    EXPECT_EQ(s.GetBuffer(), before);
    ExpectText(s, "abcdef");
}

TEST(TStringReplace, DoesNothing)
{
    TString s("abc");
    // Replace returns false and leaves the text unchanged, even though "b" occurs in it.
    EXPECT_FALSE(s.Replace(TString("b"), TString("x")));
    ExpectText(s, "abc");
}

TEST(TStringCompare, BytesCompareAsUnsignedValues)
{
    struct Case { const char* a; const char* b; int order; };
    // Bytes compare as unsigned values, so 0xFF sorts after 'a' and 0x80 after 0x7F. "B" (0x42)
    // before "a" (0x61) shows there is no case folding. A proper prefix sorts first.
    const Case cases[] = {
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"", "a", -1},
        {"abc", "abc", 0},
        {"", "", 0},
        {"\xFF", "a", 1},
        {"a\x80", "a\x7F", 1},
        {"B", "a", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
        const TString a(c.a);
        const TString b(c.b);
        EXPECT_EQ(a == b, c.order == 0);
        EXPECT_EQ(a != b, c.order != 0);
        EXPECT_EQ(a < b, c.order < 0);
        EXPECT_EQ(a <= b, c.order <= 0);
        EXPECT_EQ(a > b, c.order > 0);
        EXPECT_EQ(a >= b, c.order >= 0);
        // Mixed comparisons with a const char* on either side must agree with TString-to-TString
        // ones.
        EXPECT_EQ(a == c.b, c.order == 0);
        EXPECT_EQ(a != c.b, c.order != 0);
        EXPECT_EQ(c.a == b, c.order == 0);
        EXPECT_EQ(c.a != b, c.order != 0);
    }
    // A null const char* compares equal to the empty TString, from either side.
    EXPECT_TRUE(TString() == kNull);
    EXPECT_TRUE(kNull == TString());
    EXPECT_TRUE(TString("a") != kNull);
}

TEST(CoreExceptions, AreEmptyDistinctClassesThrownByValue)
{
    static_assert(std::is_empty_v<Underflow> && std::is_empty_v<Overflow> && std::is_empty_v<OutOfMemory>
                  && std::is_empty_v<BadIterator> && std::is_empty_v<OutOfBoundary>
                  && std::is_empty_v<InvalidArg>);
    EXPECT_THROW(throw Underflow(), Underflow);
    EXPECT_THROW(throw Overflow(), Overflow);
    EXPECT_THROW(throw OutOfMemory(), OutOfMemory);
    EXPECT_THROW(throw BadIterator(), BadIterator);
    EXPECT_THROW(throw InvalidArg(), InvalidArg);
    // Underflow must reach its own handler and not the OutOfBoundary handler listed first, so
    // Underflow is not derived from OutOfBoundary.
    try {
        throw Underflow();
    } catch (const OutOfBoundary&) {
        ADD_FAILURE() << "Underflow caught as OutOfBoundary";
    } catch (const Underflow&) {
    }
}

}  // namespace
