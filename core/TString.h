#pragma once
// TString: a heap string of bytes.
//
// Every string owns its own buffer of exactly length + 1 bytes (the text and
// a terminating NUL): no reserve capacity, no sharing between copies, no
// shared empty string. Every operation that changes the text allocates a new
// buffer of the new exact size, copies, and only then frees the old one, so
// an argument that points into the string's own buffer is always safe.
// Allocation failure throws std::bad_alloc (so does a text too long for an
// int length). Characters are bytes and compare as unsigned values.
//
// Out-of-range counts and positions are clamped as each operation states;
// only operator[] throws (OutOfBoundary). A null const char* argument is
// read as the empty string.
#include "CoreKitExport.h"
#include "TObj.h"

#include <cstddef>

class COREKIT_API TString : public TObj {
public:
    TString(const char* s = "");
    TString(const TString& other);
    ~TString() override;

    // Self-assignment does nothing; otherwise the text is replaced.
    const TString& operator=(const TString& other);
    // Nothing changes (the buffer stays) when s holds the current text;
    // otherwise the text is replaced, also when s points into this buffer.
    const TString& operator=(const char* s);
    const TString& operator+=(const char* s);
    const TString& operator+=(const TString& other);

    // The character at i; i outside 0 .. length - 1 throws OutOfBoundary.
    char& operator[](int i);
    char operator[](int i) const;

    // The buffer itself, writable; writes through it do not update the
    // length.
    char* GetBuffer() const { return data; }
    const char* GetString() const { return data; }
    int GetLength() const { return length; }
    bool IsEmpty() const { return length == 0; }
    // Becomes the empty string, in a fresh one-byte buffer.
    void Empty();

    // Decimal conversion of the text from pos on, as atoi: leading blanks
    // and a sign allowed, stops at the first non-digit, 0 when there is no
    // digit. A value beyond the int range gives INT_MAX or INT_MIN; pos
    // outside 0 .. length gives 0.
    int Integer(int pos = 0) const;
    // Floating conversion of the text from pos on, as atof; pos outside
    // 0 .. length gives 0.
    double Double(int pos = 0) const;

    // Index of the first ch at or after start (a negative start counts as
    // 0); -1 when there is none or start >= length. NUL is never found.
    int Find(char ch, int start = 0) const;
    // Index of the first occurrence of s that begins at or after start (a
    // negative start counts as 0); -1 when there is none, and for an empty
    // or null s.
    int Find(const char* s, int start = 0) const;
    // Index of the last ch; -1 when there is none.
    int ReverseFind(char ch) const;
    // Index of the first character that belongs to set; -1 when none does.
    int FindOneOf(const char* set) const;

    // The first / last n characters: n <= 0 gives the empty string, n >=
    // length the whole string.
    TString Left(int n) const;
    TString Right(int n) const;
    // n characters from start; start is clamped to 0 .. length, n to
    // 0 .. length - start.
    TString Mid(int start, int n) const;

    // Next token of the text before the buffer's first NUL (L bytes). When
    // pos >= L the result is empty and pos is unchanged. Otherwise the run of
    // delimiters at pos is skipped, the token runs up to the next delimiter
    // or the end, and pos is set just after it. A caller loops until the
    // result is empty. A negative pos counts as 0.
    TString Tokenize(const char* delims, int& pos) const;

    // Replaces the text with printf-style output, formatted into a zeroed
    // scratch buffer of 2048 bytes: output beyond 2047 characters is cut
    // off. The arguments may point into this string's own buffer.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // With i the index of the first ch: inclusive removes characters 0 .. i,
    // otherwise 0 .. i - 1. False, unchanged, when the string is empty or
    // holds no ch.
    bool TrimLeft(char ch, bool inclusive);
    // With i the index of the last ch: inclusive keeps characters 0 .. i - 1,
    // otherwise 0 .. i. False, unchanged, when the string is empty or holds
    // no ch.
    bool TrimRight(char ch, bool inclusive);

    // In place forms of Left, Right and Mid, with the same clamping.
    void MakeLeft(int n);
    void MakeRight(int n);
    void MakeMid(int start, int n);

    // Does nothing and returns false.
    bool Replace(const TString& from, const TString& to);

    // Whether this name and other differ only within one run of decimal
    // digits, as two frames of one sequence do. Returns the index of the
    // leftmost differing character, or -1 when the texts are equal, differ
    // in length, are empty, or differ elsewhere than in one run of digits.
    // Differences separated only by equal digits count as one run.
    int IsSameSequence(const TString& other) const;

private:
    TString(const char* text, int n);
    // Replaces the buffer by a new one holding the n bytes at text.
    void Assign(const char* text, int n);
    // Replaces the buffer by a new one holding the current text followed
    // by the n bytes at text.
    void Append(const char* text, std::size_t n);

    char* data;  // never null; exactly length + 1 bytes, NUL-terminated
    int length;
};

// Byte-by-byte comparisons as strcmp makes them (bytes as unsigned values).
COREKIT_API bool operator==(const TString& a, const TString& b);
COREKIT_API bool operator!=(const TString& a, const TString& b);
COREKIT_API bool operator<(const TString& a, const TString& b);
COREKIT_API bool operator<=(const TString& a, const TString& b);
COREKIT_API bool operator>(const TString& a, const TString& b);
COREKIT_API bool operator>=(const TString& a, const TString& b);
COREKIT_API bool operator==(const TString& a, const char* b);
COREKIT_API bool operator!=(const TString& a, const char* b);
COREKIT_API bool operator==(const char* a, const TString& b);
COREKIT_API bool operator!=(const char* a, const TString& b);
