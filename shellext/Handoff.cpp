/*
 * Turns files picked in a file manager into a script for the program and launches it. SingleFile
 * treats the last run of digits in the file name as a frame number, counts consecutive existing
 * frames from there, and writes one line with '#' marks in place of the digits and the first and
 * last frame. MultiFile sorts the paths and writes one line each. Both create the script through
 * OpenScript; Finish writes and closes it, finds the install path in the current-user hive and
 * then the machine hive, and Launch starts the program with "-s" and the script path.
 */
#include "Handoff.h"

#include "Files.h"
#include "InstallKey.h"
#include "Messages.h"
#include "Registry.h"
#include "ScriptFile.h"
#include "Shell.h"
#include "UserInterface.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace seqmenu {
namespace reg = platform::registry;
namespace ui = platform::ui;
namespace shell = platform::shell;

namespace {

void ShowError(const char* text)
{
    ui::MessageBox(text, messages::kErrorCaption, ui::Buttons::Ok, ui::Icon::Error);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A script name is enclosed in double quotes, or in single quotes when the
// path holds a double quote, so that the loader finds the whole name.
std::string Quoted(const std::string& path)
{
    // Single quotes are used only when the path holds a double quote and no single quote, e.g. a"b
    // gives 'a"b'; with both kinds, double quotes are used.
    const char quote = path.find('"') != std::string::npos && path.find('\'') == std::string::npos ? '\'' : '"';
    return quote + path + quote;
}

// The folder ends after the last '/' (this system's separator), else after
// the last '\'; empty when the path has neither.
size_t FolderLength(const std::string& path)
{
    size_t cut = path.rfind('/');
    if (cut == std::string::npos)
        cut = path.rfind('\\');
    // Example: "/v/a.0012.dpx" gives 3, keeping "/v/" as the folder.
    return cut == std::string::npos ? 0 : cut + 1;
}

std::string Padded(int64_t number, size_t width)
{
    std::string digits = std::to_string(number);
    // Zeros pad to the run's width, but a longer number is not cut: Padded(1000, 3) is "1000".
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

// The run's value, leading zeros ignored; nothing when it exceeds the
// largest frame number a script can hold.
std::optional<int64_t> FrameNumber(const std::string& digits)
{
    int64_t value = 0;
    for (const char c : digits) {
        // Checking after each digit stops at once on overflow; one more digit past INT_MAX still
        // fits easily in int64_t.
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            return std::nullopt;
    }
    return value;
}

const char* LaunchMessage(int result)
{
    switch (result) {
    case shell::kOutOfResources:
        return messages::kOutOfResources;
    case shell::kFileNotFound:
    case shell::kPathNotFound:
        return messages::kNotInstalled;
    case shell::kOutOfMemory:
        return messages::kOutOfMemory;
    case shell::kSharingViolation:
        return messages::kSharingViolation;
    default:
        return messages::kLoadError;
    }
}

std::optional<std::string> ReadProgramPath(reg::Hive hive)
{
    reg::RegistryKey key;
    if (key.Open(hive, kStrobixKey, reg::Access::Read) != reg::Status::Success)
        return std::nullopt;
    size_t size = 0;
    if (key.QueryValueSize(kInstallPathValue, size) != reg::Status::Success)
        return std::nullopt;
    // The text is sized from the reported size, then cut at its first NUL, so a stored terminator
    // is dropped.
    std::string text(size, '\0');
    if (key.QueryValue(kInstallPathValue, text.data(), size) != reg::Status::Success)
        return std::nullopt;
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace

std::optional<Handoff::DigitRun> Handoff::LastDigitRun(const std::string& name)
{
    size_t end = name.size();
    // Trailing non-digits are skipped first, then the digits before them are gathered:
    // "a.0012.dpx" gives start 2 and width 4; a name with no digit gives nothing.
    while (end > 0 && !IsDigit(name[end - 1]))
        --end;
    if (end == 0)
        return std::nullopt;
    size_t start = end;
    while (start > 0 && IsDigit(name[start - 1]))
        --start;
    return DigitRun{start, end - start};
}

bool Handoff::OpenScript(ScriptFile& script)
{
    switch (script.Create()) {
    case ScriptFile::Result::CannotCreate:
        ShowError(messages::kCannotCreateScript);
        return false;
    case ScriptFile::Result::CannotOpen:
        ShowError(messages::kCannotOpenScript);
        return false;
    case ScriptFile::Result::Created:
        return true;
    }
    // Reached only for a result the switch does not list.
    return false;
}

void Handoff::SingleFile(const std::string& path)
{
    const std::string folder = path.substr(0, FolderLength(path));
    const std::string name = path.substr(folder.size());
    ScriptFile script;
    if (!OpenScript(script))
        return;
    const std::optional<DigitRun> run = LastDigitRun(name);
    const std::optional<int64_t> first = run ? FrameNumber(name.substr(run->start, run->width)) : std::nullopt;
    if (!first) {
        // A name with no digits, or a number above INT_MAX, is written as the whole path with
        // frames 0 0.
        Finish(script, Quoted(path) + " 0 0");
        return;
    }
    if (chdir(folder.c_str()) != 0)
        return;
    const std::string prefix = folder + name.substr(0, run->start);
    const std::string suffix = name.substr(run->start + run->width);
    int64_t next = *first;
    // Frames are counted up while the padded name exists: from a.0012.dpx with 0012 to 0015
    // present, next stops at 16 and last is 15.
    while (next <= INT_MAX && platform::files::Exists(prefix + Padded(next, run->width) + suffix))
        ++next;
    const int64_t last = next - 1;
    // The picked frame itself was not found, so the first and last frames would be reversed.
    if (last < *first) {
        ui::MessageBox(messages::kFileNotFound, messages::kErrorCaption, ui::Buttons::YesNoCancel,
                       ui::Icon::Information);
        return;
    }
    // The line is tab-separated, e.g. "/v/a.####.dpx" 12 15, with one '#' per digit of the run.
    Finish(script, Quoted(prefix + std::string(run->width, '#') + suffix) + "\t" + std::to_string(*first) + "\t" +
                       std::to_string(last));
}

void Handoff::MultiFile(std::vector<std::string> paths)
{
    // Ordering is by bytes, so frames come in number order only when their names are padded alike.
    std::stable_sort(paths.begin(), paths.end());
    ScriptFile script;
    if (!OpenScript(script))
        return;
    std::string lines;
    for (const std::string& path : paths)
        lines += Quoted(path) + " 1 1 \n";
    Finish(script, lines);
}

void Handoff::Finish(ScriptFile& script, const std::string& lines)
{
    script.Write(lines);
    script.Close();
    std::optional<std::string> program = ReadProgramPath(reg::Hive::CurrentUser);
    if (!program)
        program = ReadProgramPath(reg::Hive::LocalMachine);
    // With no install path found, both messages appear in turn; an empty path found in either hive
    // shows only the second.
    if (!program)
        ShowError(messages::kNoInstallPath);
    if (!program || program->empty()) {
        ShowError(messages::kNotInstalled);
        return;
    }
    Launch(*program, script.Path());
}

void Handoff::Launch(const std::string& program, const std::string& scriptPath)
{
    const int result = shell::ShellExecute(program, {"-s", scriptPath});
    // Results of 32 or less are failures, each mapped to its own message.
    if (result <= 32)
        ShowError(LaunchMessage(result));
}

}  // namespace seqmenu
