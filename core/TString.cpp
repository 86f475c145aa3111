/*
 * Implements the exact-size heap string: each change builds a new buffer through the private
 * constructor, Assign or Append, and frees the old one last. Lengths from strlen or sums pass
 * CheckedLength before any allocation. Searches use memchr, string_view or plain loops over length
 * bytes; Tokenize alone stops at the first NUL. The free comparison operators work on GetString
 * with strcmp.
 */
#include "TString.h"

#include "CoreExceptions.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace {

// Scratch size of Format: the output holds at most kFormatScratch - 1 bytes.
constexpr std::size_t kFormatScratch = 2048;

// A text length that fits an int together with its terminator; longer texts
// cannot be held and count as an allocation failure.
int CheckedLength(std::size_t n)
{
    // Refusing n == INT_MAX as well keeps n + 1, the buffer size, within the int range.
    if (n >= static_cast<std::size_t>(INT_MAX))
        throw std::bad_alloc();
    return static_cast<int>(n);
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Whether byte c belongs to the NUL-terminated set (NUL never does).
bool InSet(const char* set, char c)
{
    return c != '\0' && std::strchr(set, c) != nullptr;
}

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

}  // namespace

TString::TString(const char* s)
    : TString(s ? s : "", CheckedLength(std::strlen(s ? s : "")))
{
}

TString::TString(const char* text, int n)
    : data(new char[static_cast<std::size_t>(n) + 1]), length(n)
{
    std::memcpy(data, text, static_cast<std::size_t>(n));
    data[n] = '\0';
}

TString::TString(const TString& other) : TString(other.data, other.length)
{
}

TString::~TString()
{
    delete[] data;
}

void TString::Assign(const char* text, int n)
{
    char* fresh = new char[static_cast<std::size_t>(n) + 1];
    std::memcpy(fresh, text, static_cast<std::size_t>(n));
    fresh[n] = '\0';
    delete[] data;  // only now: text may lie in the old buffer
    data = fresh;
    length = n;
}

const TString& TString::operator=(const TString& other)
{
    if (this != &other)
        Assign(other.data, other.length);
    return *this;
}

const TString& TString::operator=(const char* s)
{
    if (!s)
        s = "";
    const std::size_t n = std::strlen(s);
    // The same length and bytes mean the text is unchanged; for example assigning "abc" to "abc"
    // keeps the buffer.
    if (n == static_cast<std::size_t>(length) && std::memcmp(s, data, n) == 0)
        return *this;
    Assign(s, CheckedLength(n));
    return *this;
}

void TString::Append(const char* text, std::size_t n)
{
    // An empty append keeps the existing buffer instead of reallocating.
    if (n == 0)
        return;
    // The sum is formed in size_t first, so a total past INT_MAX throws rather than wrapping the
    // int length.
    const int total = CheckedLength(static_cast<std::size_t>(length) + n);
    char* fresh = new char[static_cast<std::size_t>(total) + 1];
    std::memcpy(fresh, data, static_cast<std::size_t>(length));
    std::memcpy(fresh + length, text, n);
    fresh[total] = '\0';
    delete[] data;  // only now: text may lie in the old buffer
    data = fresh;
    length = total;
}

const TString& TString::operator+=(const char* s)
{
    if (s)
        Append(s, std::strlen(s));
    return *this;
}

const TString& TString::operator+=(const TString& other)
{
    Append(other.data, static_cast<std::size_t>(other.length));
    return *this;
}

char& TString::operator[](int i)
{
    if (i < 0 || i >= length)
        throw OutOfBoundary();
    return data[i];
}

char TString::operator[](int i) const
{
    if (i < 0 || i >= length)
        throw OutOfBoundary();
    return data[i];
}

void TString::Empty()
{
    Assign(data, 0);
}

int TString::Integer(int pos) const
{
    if (pos < 0 || pos > length)
        return 0;
    // strtol rather than atoi: the same syntax, but a defined result out of
    // range, which is saturated to the int range.
    const long value = std::strtol(data + pos, nullptr, 10);
    // Where long is 64 bits, "9999999999" gives a long above INT_MAX and the result is INT_MAX.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double TString::Double(int pos) const
{
    if (pos < 0 || pos > length)
        return 0.0;
    return std::strtod(data + pos, nullptr);
}

int TString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    // start >= length also covers the empty string, so memchr is never given a zero or negative
    // size.
    if (ch == '\0' || start >= length)
        return -1;
    const void* hit = std::memchr(data + start, ch, static_cast<std::size_t>(length - start));
    return hit ? static_cast<int>(static_cast<const char*>(hit) - data) : -1;
}

int TString::Find(const char* s, int start) const
{
    if (!s || *s == '\0')
        return -1;
    if (start < 0)
        start = 0;
    const std::size_t at = std::string_view(data, static_cast<std::size_t>(length))
                               .find(s, static_cast<std::size_t>(start));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int TString::ReverseFind(char ch) const
{
    if (ch == '\0')
        return -1;
    // Scans backward so the first match is the last occurrence; an empty string skips the loop.
    for (int i = length - 1; i >= 0; --i) {
        if (data[i] == ch)
            return i;
    }
    return -1;
}

int TString::FindOneOf(const char* set) const
{
    if (!set)
        return -1;
    for (int i = 0; i < length; ++i) {
        if (InSet(set, data[i]))
            return i;
    }
    return -1;
}

TString TString::Left(int n) const
{
    n = Clamp(n, 0, length);
    return TString(data, n);
}

TString TString::Right(int n) const
{
    n = Clamp(n, 0, length);
    return TString(data + length - n, n);
}

TString TString::Mid(int start, int n) const
{
    start = Clamp(start, 0, length);
    // n is clamped after start so that start + n never passes length; Mid(4, 10) on "hello" gives
    // "o".
    n = Clamp(n, 0, length - start);
    return TString(data + start, n);
}

TString TString::Tokenize(const char* delims, int& pos) const
{
    if (!delims)
        delims = "";
    // strnlen bounds the scan to length bytes and stops early at a NUL written into the buffer
    // through GetBuffer.
    const int end = static_cast<int>(strnlen(data, static_cast<std::size_t>(length)));
    int first = pos < 0 ? 0 : pos;
    // Returning before pos is written keeps pos unchanged at the end of the text.
    if (first >= end)
        return TString();
    while (first < end && InSet(delims, data[first]))
        ++first;
    int last = first;
    while (last < end && !InSet(delims, data[last]))
        ++last;
    // Trace for "a,,b" with delimiters ",": pos 0 yields "a" and pos 1; pos 1 skips to 3, yields
    // "b" and pos 4; pos 4 yields empty. Trailing delimiters, as in "a,", yield an empty token
    // with pos set to the end.
    pos = last;
    return TString(data + first, last - first);
}

void TString::Format(const char* format, ...)
{
    // Formatted before the old buffer goes, so that arguments may point
    // into it; vsnprintf cuts the output to the scratch size.
    char scratch[kFormatScratch] = {};
    if (format) {
        va_list args;
        va_start(args, format);
        // Only the sign of the result matters: the text length is taken with strlen from the
        // scratch, which vsnprintf terminates.
        const int written = std::vsnprintf(scratch, sizeof scratch, format, args);
        va_end(args);
        if (written < 0)
            scratch[0] = '\0';
    }
    Assign(scratch, static_cast<int>(std::strlen(scratch)));
}

bool TString::TrimLeft(char ch, bool inclusive)
{
    const int i = Find(ch);
    if (i < 0)
        return false;
    // For "ab:cd" and ':', inclusive cuts 3 bytes and leaves "cd"; otherwise the cut is 2 bytes,
    // leaving ":cd".
    const int cut = inclusive ? i + 1 : i;
    if (cut > 0)
        Assign(data + cut, length - cut);
    return true;
}

bool TString::TrimRight(char ch, bool inclusive)
{
    const int i = ReverseFind(ch);
    if (i < 0)
        return false;
    // For "ab:cd" and ':', inclusive keeps 2 bytes, "ab"; otherwise 3, "ab:".
    const int keep = inclusive ? i : i + 1;
    if (keep < length)
        Assign(data, keep);
    return true;
}

void TString::MakeLeft(int n)
{
    if (n < length)
        Assign(data, n < 0 ? 0 : n);
}

void TString::MakeRight(int n)
{
    if (n < length) {
        n = n < 0 ? 0 : n;
        Assign(data + length - n, n);
    }
}

void TString::MakeMid(int start, int n)
{
    start = Clamp(start, 0, length);
    n = Clamp(n, 0, length - start);
    if (n < length)
        Assign(data + start, n);
}

bool TString::Replace(const TString&, const TString&)
{
    return false;
}

int TString::IsSameSequence(const TString& other) const
{
    if (length != other.length || length == 0
        || std::memcmp(data, other.data, static_cast<std::size_t>(length)) == 0)
        return -1;
    // Walks from the right: a difference opens a digit run, and an equal non-digit seen after it
    // closes the run, after which any further difference fails.
    bool inDifference = false;
    bool leftTheDigits = false;
    int leftmost = -1;
    for (int i = length - 1; i >= 0; --i) {
        const unsigned char a = static_cast<unsigned char>(data[i]);
        const unsigned char b = static_cast<unsigned char>(other.data[i]);
        if (a != b) {
            if (leftTheDigits || !IsDigit(a) || !IsDigit(b))
                return -1;
            leftmost = i;
            inDifference = true;
        } else if (inDifference && !IsDigit(a)) {
            leftTheDigits = true;
        }
    }
    // For "f001" and "f002" only index 3 differs and 3 is returned; for "a1b1" and "a2b2" the
    // equal b closes the run and index 1 then fails, giving -1.
    return leftmost;
}

// strcmp compares the bytes as unsigned char values, as the C standard
// requires, so 0xFF sorts after 'a'.
bool operator==(const TString& a, const TString& b) { return std::strcmp(a.GetString(), b.GetString()) == 0; }
bool operator!=(const TString& a, const TString& b) { return !(a == b); }
// strcmp stops at the first NUL in each buffer, so bytes after a NUL written through GetBuffer do
// not take part.
bool operator<(const TString& a, const TString& b) { return std::strcmp(a.GetString(), b.GetString()) < 0; }
bool operator<=(const TString& a, const TString& b) { return std::strcmp(a.GetString(), b.GetString()) <= 0; }
bool operator>(const TString& a, const TString& b) { return std::strcmp(a.GetString(), b.GetString()) > 0; }
bool operator>=(const TString& a, const TString& b) { return std::strcmp(a.GetString(), b.GetString()) >= 0; }
// A null right-hand side compares as the empty string, in line with the class's null rule.
bool operator==(const TString& a, const char* b) { return std::strcmp(a.GetString(), b ? b : "") == 0; }
bool operator!=(const TString& a, const char* b) { return !(a == b); }
bool operator==(const char* a, const TString& b) { return b == a; }
bool operator!=(const char* a, const TString& b) { return !(b == a); }
