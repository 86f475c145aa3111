/*
 * Formats a frame number into a name pattern. The pattern is scanned once: plain text is copied,
 * "%%" becomes '%', and each other conversion is parsed into a Conversion. The first integer
 * conversion is rebuilt from its parsed flags, width and precision and handed to snprintf with the
 * frame, and all later ones are copied unchanged.
 */
#include "FrameNumberFormat.h"

#include <cstdio>
#include <cstring>

namespace {

// Field widths and precisions beyond this are clamped; script names never
// need more and it keeps one conversion's output small.
constexpr int kMaxField = 260;

// One parsed conversion; a width or precision of -1 means the pattern gave none.
struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    char type = 0;
    size_t length = 0;  // characters of the pattern it spans, '%' included
};

// All digits are consumed, but accumulation stops once past kMaxField, so long runs cannot
// overflow: "99999" stops at 999 and returns 260.
int ReadNumber(std::string_view text, size_t& at)
{
    int value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (value <= kMaxField)
            value = value * 10 + (text[at] - '0');
        ++at;
    }
    return value > kMaxField ? kMaxField : value;
}

// Parses the conversion that starts at the '%' at position start.
Conversion ParseConversion(std::string_view pattern, size_t start)
{
    Conversion c;
    size_t at = start + 1;
    while (at < pattern.size() && std::strchr("-+ 0#", pattern[at]))
        c.flags += pattern[at++];
    if (at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9')
        c.width = ReadNumber(pattern, at);
    if (at < pattern.size() && pattern[at] == '.') {
        ++at;
        c.precision = ReadNumber(pattern, at);
    }
    // Length modifiers are skipped and left out of the rebuilt format, so "%ld" is formatted as
    // "%d" with the int frame.
    while (at < pattern.size() && std::strchr("hlLqjzt", pattern[at]))
        ++at;
    // At the end of the pattern the type stays 0 and the conversion spans the rest of the pattern.
    if (at < pattern.size())
        c.type = pattern[at++];
    c.length = at - start;
    return c;
}

bool TakesNumber(char type)
{
    // The type is tested for 0 first because strchr also finds the string's terminating NUL.
    return type && std::strchr("diuxXo", type);
}

std::string FormatNumber(const Conversion& c, int frame)
{
    std::string format = "%" + c.flags;
    if (c.width >= 0)
        format += std::to_string(c.width);
    if (c.precision >= 0)
        format += "." + std::to_string(c.precision);
    format += c.type;
    // The width and precision are each at most 260, which bounds the output to fit this buffer.
    char text[2 * kMaxField + 32];
    std::snprintf(text, sizeof text, format.c_str(), frame);
    return text;
}

}  // namespace

std::string FormatFrameNumber(std::string_view pattern, int frame)
{
    std::string out;
    bool numberUsed = false;
    size_t at = 0;
    while (at < pattern.size()) {
        if (pattern[at] != '%') {
            out += pattern[at++];
            continue;
        }
        if (at + 1 < pattern.size() && pattern[at + 1] == '%') {
            out += '%';
            at += 2;
            continue;
        }
        Conversion c = ParseConversion(pattern, at);
        // Example: "a%03d_%d.tga" with frame 7 gives "a007_%d.tga".
        if (!numberUsed && TakesNumber(c.type)) {
            out += FormatNumber(c, frame);
            numberUsed = true;
        } else {
            // Conversions that take no number, such as "%s", are copied unchanged.
            out.append(pattern.substr(at, c.length));
        }
        at += c.length;
    }
    return out;
}
