/*
 * Splits one playlist line into fields. Tokens are runs between spaces and tabs. Parse sorts out
 * empty and comment lines, which are not faulty, then takes the sequence name between a matching
 * pair of quotes, then IN and OUT as the next two tokens. The rest of the line becomes the
 * description, and any diagnostic set means the line is not a sequence.
 */
#include "ScriptLine.h"

#include <climits>

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t';
}

// A token is a run of characters other than space and tab; the newline
// belongs to the token it ends. Returns an empty view when none is left, and
// sets end just past the token.
std::string_view NextToken(std::string_view line, size_t from, size_t& end)
{
    size_t start = from;
    while (start < line.size() && IsSeparator(line[start]))
        ++start;
    end = start;
    while (end < line.size() && !IsSeparator(line[end]))
        ++end;
    return line.substr(start, end - start);
}

}  // namespace

int ParseInteger(std::string_view text)
{
    size_t i = 0;
    // The blanks are space and '\t' through '\r', the same set isspace uses in the C locale.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at INT_MAX + 1 keeps the sum from overflowing, and after negation it gives
        // exactly INT_MIN: "-2147483648" gives INT_MIN, while "99999999999" gives INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    value = negative ? -value : value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

ScriptLine::ScriptLine(std::string_view line)
{
    Parse(line);
}

void ScriptLine::Parse(std::string_view line)
{
    size_t end = 0;
    std::string_view first = NextToken(line, 0, end);
    // A line of only blanks yields an empty token or one that starts with the newline.
    if (first.empty() || first[0] == '\n') {
        diagnostic = "An empty line.";
        // The field defaults to true, so every later diagnostic marks the line as faulty.
        faulty = false;
        return;
    }
    if (first[0] == '#' || first[0] == '!') {
        diagnostic = "A comment line.";
        faulty = false;
        return;
    }
    // The first token must start with '"' or '\''; since only blanks come before it, find returns
    // that same character.
    const char quote = first[0];
    const size_t open = line.find(quote);
    const size_t close = (quote == '"' || quote == '\'') ? line.find(quote, open + 1) : std::string_view::npos;
    if (close == std::string_view::npos) {
        diagnostic = "Sequence names should be enclosed by quotation marks.";
        return;
    }
    // Example: "\"shots/a.####.tga\" 1 10 first take" gives the name shots/a.####.tga.
    std::string_view quoted = line.substr(open + 1, close - open - 1);
    if (quoted.empty() || quoted.find('\t') != std::string_view::npos) {
        diagnostic = "Illegal sequence names.";
        return;
    }
    // IN may follow the closing quote with no blank between them.
    std::string_view inToken = NextToken(line, close + 1, end);
    if (inToken.empty()) {
        diagnostic = "Missing IN field.";
        return;
    }
    std::string_view outToken = NextToken(line, end, end);
    if (outToken.empty()) {
        diagnostic = "Missing OUT field.";
        return;
    }
    name = quoted;
    in = ParseInteger(inToken);
    out = ParseInteger(outToken);
    // The description starts one past the blank after OUT and keeps the line's newline; an OUT
    // that ends the line leaves it empty.
    if (end < line.size())
        description = line.substr(end + 1);
}
