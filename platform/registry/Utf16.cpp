/*
 * Converts between UTF-8 and UTF-16LE by hand, one code point at a time. Decoding never fails:
 * unpaired surrogates and a dangling odd byte become U+FFFD. Encoding checks the UTF-8 strictly
 * through NextCodePoint and returns nothing at the first bad sequence, never a partial result.
 */
#include "Utf16.h"

#include <cstdint>

namespace platform::registry {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16Le(std::string& out, char32_t unit)
{
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u < 0xE000; }

// One code point from UTF-8 at text[pos]; advances pos. Nothing for a
// malformed, overlong or surrogate sequence.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& pos)
{
    const auto lead = static_cast<uint8_t>(text[pos]);
    // Gives the number of continuation bytes from the lead byte. C0 and C1 are excluded because
    // they could only start overlong two-byte forms, and F5 and above because they would pass
    // U+10FFFF.
    const int extra = lead < 0x80                 ? 0
                      : lead >= 0xC2 && lead < 0xE0 ? 1
                      : lead >= 0xE0 && lead < 0xF0 ? 2
                      : lead >= 0xF0 && lead < 0xF5 ? 3
                                                    : -1;
    // The last continuation byte sits at pos + extra, which must lie inside text. A three-byte
    // lead at pos 8 of a 10-byte text needs index 10 and fails.
    if (extra < 0 || pos + extra >= text.size())
        return std::nullopt;
    // 0x3F >> extra keeps the payload bits of the lead byte: 5 for two-byte, 4 for three-byte and
    // 3 for four-byte sequences.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<uint8_t>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // An overlong form decodes below the smallest value its length must carry. E0 80 80 yields 0,
    // but a three-byte sequence must give at least 0x800, so it is rejected.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return std::nullopt;
    pos += extra + 1;
    return c;
}

}  // namespace

std::string Utf16LeToUtf8(std::string_view bytes)
{
    std::string out;
    size_t i = 0;
    auto unitAt = [&](size_t at) {
        return static_cast<char32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    };
    // Only whole 16-bit units are read here; a trailing odd byte is handled by the check after the
    // loop.
    while (i + 1 < bytes.size()) {
        const char32_t unit = unitAt(i);
        i += 2;
        if (IsHighSurrogate(unit) && i + 1 < bytes.size() && IsLowSurrogate(unitAt(i))) {
            // A pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i) - 0xDC00));
            i += 2;
        } else {
            AppendUtf8(out, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacement : unit);
        }
    }
    if (i < bytes.size())
        AppendUtf8(out, kReplacement);
    return out;
}

std::optional<std::string> Utf8ToUtf16Le(std::string_view text)
{
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> c = NextCodePoint(text, pos);
        if (!c)
            return std::nullopt;
        if (*c < 0x10000) {
            AppendUtf16Le(out, *c);
            continue;
        }
        // Above U+FFFF the code point is split into a surrogate pair. 0x1F600 - 0x10000 = 0xF600
        // gives high 0xD800 + 0x3D and low 0xDC00 + 0x200.
        AppendUtf16Le(out, 0xD800 + ((*c - 0x10000) >> 10));
        AppendUtf16Le(out, 0xDC00 + ((*c - 0x10000) & 0x3FF));
    }
    return out;
}

}  // namespace platform::registry
