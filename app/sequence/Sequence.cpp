/*
 * Turns one playlist line into a sequence of frame file names. Build checks the fields from
 * ScriptLine, splits the name into directory and file name, and builds two forms of the file name.
 * The hash form marks the number with a run of '#', and the printf pattern holds a "%0Nd". A name
 * with no '#' in its hash form is a single still image; otherwise IN through OUT give firstFrame
 * and frameCount. FrameName formats by index, NamesFrame tests whether a file name belongs, and
 * GetFirstFrameName and GetNextFrameName step a cursor through the frames.
 */
#include "Sequence.h"

#include "FrameNumberFormat.h"
#include "ScriptLine.h"

namespace {

// Printf widths above this leave the hash form empty and the line refused.
constexpr int kMaxPrintfWidth = 260;

}  // namespace

Sequence::Sequence(std::string_view line)
{
    Build(line);
}

void Sequence::Build(std::string_view line)
{
    ScriptLine fields(line);
    if (!fields.IsSequence()) {
        diagnostic = fields.Diagnostic();
        faulty = fields.IsFaulty();
        return;
    }
    // Each check below leaves the sequence faulty until all of them pass.
    faulty = true;
    if (!SplitName(fields.Name())) {
        diagnostic = "No directory specified.";
        return;
    }
    BuildForms(fields.Name());
    if (hashName.empty()) {
        diagnostic = "No file name specified.";
        return;
    }
    description = fields.Description();
    // Without a '#', IN and OUT are not used: the sequence is one frame, numbered 0.
    if (firstHash < 0 || lastHash < 0) {
        faulty = false;
        firstFrame = 0;
        frameCount = 1;
        return;
    }
    // Example: IN 1 and OUT 10 give firstFrame 1 and frameCount 10; IN 5 and OUT 3 are refused.
    if (fields.In() < 0 || fields.Out() < 0 || fields.Out() < fields.In()) {
        diagnostic = "Illegal IN and/or OUT index.";
        return;
    }
    faulty = false;
    firstFrame = fields.In();
    // 64-bit arithmetic, so IN 0 with OUT INT_MAX gives 2147483648 without overflow.
    frameCount = static_cast<int64_t>(fields.Out()) - fields.In() + 1;
}

void Sequence::ResolveDirectory(const std::string& folder)
{
    // An absolute directory, or an empty folder, is left unchanged; a relative one gets the
    // folder's text in front.
    if (folder.empty() || directory.empty() || directory[0] == '/')
        return;
    directory.insert(0, folder);
}

bool Sequence::SplitName(std::string_view name)
{
    // The last backslash wins if there is any, and a slash is used only when there is none, so
    // "shots\\a/b.tga" gives the file name "a/b.tga".
    size_t separator = name.rfind('\\');
    if (separator == std::string_view::npos)
        separator = name.rfind('/');
    if (separator == std::string_view::npos)
        return false;
    directory = name.substr(0, separator + 1);
    fileName = name.substr(separator + 1);
    return true;
}

void Sequence::BuildForms(std::string_view name)
{
    // The '#' may be anywhere in the full name, even in the directory; a file name without one is
    // then used as it stands.
    hashGiven = name.find('#') != std::string_view::npos;
    if (hashGiven)
        FormsFromHash();
    else
        FormsFromPrintf();
    size_t first = hashName.find('#');
    firstHash = first == std::string::npos ? -1 : static_cast<int>(first);
    size_t last = hashName.rfind('#');
    lastHash = last == std::string::npos ? -1 : static_cast<int>(last);
}

void Sequence::FormsFromHash()
{
    hashName = fileName;
    size_t first = hashName.find('#');
    if (first == std::string::npos) {
        pattern = hashName;
        return;
    }
    size_t last = hashName.rfind('#');
    // The whole span from the first to the last '#' becomes one field: "a.####.tga" gives
    // "a.%04d.tga", and "a#b#" gives "a%03d".
    pattern = hashName.substr(0, first) + "%0" + std::to_string(last - first + 1) + "d" + hashName.substr(last + 1);
}

void Sequence::FormsFromPrintf()
{
    pattern = fileName;
    size_t percent = pattern.find('%');
    if (percent == std::string::npos) {
        hashName = pattern;
        return;
    }
    // Example: "a.%04d.tga" has flags "04" and width 4, giving the hash form "a.####.tga";
    // "a.%d.tga" gives "a.#.tga".
    size_t conversion = pattern.find('d', percent + 1);
    if (conversion == std::string::npos)
        conversion = pattern.size();
    const std::string_view flags = std::string_view(pattern).substr(percent + 1, conversion - percent - 1);
    int width = ParseInteger(flags);
    if (width > kMaxPrintfWidth)
        return;
    // "%d" without a width writes unpadded numbers, as a single '#' does.
    const bool numberConversion = conversion < pattern.size() && flags.find_first_not_of("0123456789") == std::string_view::npos;
    // Flags with anything but digits, such as "-3", give no '#' at all, so the name is read as a
    // single image.
    if (width <= 0)
        width = numberConversion ? 1 : 0;
    std::string after = conversion < pattern.size() ? pattern.substr(conversion + 1) : std::string();
    hashName = pattern.substr(0, percent) + std::string(width, '#') + after;
}

std::string Sequence::FormatHash(int frame) const
{
    std::string number = std::to_string(frame);
    // Short numbers are padded to the run's length, but long ones are never cut: "####" with 12345
    // gives "12345".
    const size_t digits = static_cast<size_t>(lastHash - firstHash + 1);
    if (number.size() < digits)
        number.insert(0, digits - number.size(), '0');
    return hashName.substr(0, firstHash) + number + hashName.substr(lastHash + 1);
}

std::string Sequence::FormatFrame(int frame) const
{
    // Names given with '#' use the hash form; all others go through FormatFrameNumber with the
    // printf pattern.
    if (hashGiven && firstHash >= 0)
        return FormatHash(frame);
    return FormatFrameNumber(pattern, frame);
}

std::string Sequence::FrameName(int64_t index) const
{
    // The index counts from 0 at firstFrame.
    return FormatFrame(static_cast<int>(firstFrame + index));
}

bool Sequence::NamesFrame(std::string_view name) const
{
    // Without a '#', only the one frame's own name matches.
    if (firstHash < 0)
        return frameCount > 0 && FrameName(0) == name;
    const std::string_view hash = hashName;
    const std::string_view prefix = hash.substr(0, static_cast<size_t>(firstHash));
    const std::string_view suffix = hash.substr(static_cast<size_t>(lastHash) + 1);
    // At most ten digits: every frame number is an int.
    constexpr size_t kMaxDigits = 10;
    // The name must be longer than prefix and suffix together, so at least one digit sits between
    // them.
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return false;
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > kMaxDigits || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    // With firstFrame 1, "a.0007.tga" gives index 6, and FrameName(6) is "a.0007.tga" again;
    // "a.7.tga" passes here but fails the padding check below.
    const int64_t index = std::stoll(std::string(digits)) - firstFrame;
    // The number's padding must be the one the sequence writes.
    return index >= 0 && index < frameCount && FrameName(index) == name;
}

void Sequence::GetFirstFrameName(std::string& name)
{
    // Nothing to name: name is left as the caller had it.
    if (frameCount == 0)
        return;
    name = FrameName(0);
    // The cursor points at the frame GetNextFrameName will give; it is empty after the only frame.
    cursor = frameCount > 1 ? std::optional<int64_t>(1) : std::nullopt;
}

void Sequence::GetNextFrameName(std::string& name)
{
    // With no cursor, before the first call or after the last frame, naming starts again at frame
    // 0, so the list repeats.
    if (!cursor) {
        if (frameCount == 0)
            return;
        cursor = 0;
    }
    name = FrameName(*cursor);
    ++*cursor;
    if (*cursor >= frameCount)
        cursor.reset();
}
