/*
 * Converts file names between UTF-8 and UTF-16 without loss. DecodeUtf8 reads and checks one code
 * point at a time, and MultiByteToWideChar writes each as one unit or a surrogate pair.
 * WideToMultiByte joins pairs back into code points and re-encodes them with AppendUtf8. Both
 * directions stop at the first malformed unit rather than replacing it.
 */
#include "WideName.h"

namespace platform::mediawriter {
namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Decodes one UTF-8 sequence at text[at], advancing at; false when malformed.
bool DecodeUtf8(std::string_view text, size_t& at, char32_t& c)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t extra = 0;
    char32_t minimum = 0;
    // Leads 0xC0 and 0xC1 can only begin overlong two-byte forms and 0xF5 upward only values above
    // U+10FFFF, so they fall to the final refusal along with stray continuation bytes.
    if (lead < 0x80) {
        c = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        c = lead & 0x1F, extra = 1, minimum = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        c = lead & 0x0F, extra = 2, minimum = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        c = lead & 0x07, extra = 3, minimum = 0x10000;
    } else {
        return false;
    }
    // at is below the size here, so the subtraction cannot wrap; a cut sequence such as "a"
    // followed by E2 82 fails here.
    if (text.size() - at - 1 < extra)
        return false;
    for (size_t i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (next & 0x3F);
    }
    at += extra + 1;
    // The minimum refuses overlong forms: E0 80 AF decodes to 0x2F, below 0x800. at has already
    // advanced, but callers stop on false.
    return c >= minimum && c <= kMaxCodePoint && !IsSurrogate(c);
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    // The lead byte takes the top bits and each continuation byte six more: U+00E9 gives C3 A9.
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

bool MultiByteToWideChar(std::string_view text, char16_t* out, size_t capacity)
{
    size_t written = 0;
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        if (!DecodeUtf8(text, at, c))
            return false;
        const size_t units = c >= 0x10000 ? 2 : 1;
        // Keep one unit for the terminator.
        if (capacity - written <= units)
            return false;
        if (units == 2) {
            // U+1F3AC minus 0x10000 is 0xF3AC; its top ten bits 0x3C give 0xD83C and its low ten
            // bits 0x3AC give 0xDFAC.
            out[written++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out[written++] = static_cast<char16_t>(c);
        }
    }
    // Reached only when text is empty and capacity is zero.
    if (capacity == written)
        return false;
    out[written] = u'\0';
    return true;
}

std::optional<std::string> WideToMultiByte(const char16_t* name)
{
    std::string out;
    for (const char16_t* at = name; *at; ++at) {
        char32_t c = *at;
        if (c >= 0xDC00 && c <= 0xDFFF)
            return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // When the high surrogate ends the string, at[1] is the terminator and fails the range
            // check.
            const char32_t low = at[1];
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++at;
        }
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace platform::mediawriter
