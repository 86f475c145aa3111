#pragma once
// Checks shared by the TString tests.
#include "TString.h"

#include <gtest/gtest.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// The string's buffer holds its text and one terminating NUL, and (under
// AddressSanitizer, which knows every allocation's exact size) not one byte
// more: every string is sized exactly.
inline void ExpectExactBuffer(const TString& s)
{
    const char* buffer = s.GetString();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[s.GetLength()], '\0');
    EXPECT_EQ(std::strlen(buffer), static_cast<std::size_t>(s.GetLength()));
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_FALSE(__asan_address_is_poisoned(buffer + s.GetLength()));
    EXPECT_TRUE(__asan_address_is_poisoned(buffer + s.GetLength() + 1));
#endif
}

// Text and length agree with expected, in an exactly sized buffer.
inline void ExpectText(const TString& s, const char* expected)
{
    EXPECT_STREQ(s.GetString(), expected);
    EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(expected)));
    EXPECT_EQ(s.IsEmpty(), *expected == '\0');
    ExpectExactBuffer(s);
}
