/*
 * Wraps POSIX and std::filesystem calls for temporary folders, unique temporary files, wildcard
 * matching and deletion, the running executable's path, the desktop folder and existence probes.
 * Each function stands alone and reports failure as an empty string, false, zero or nullopt rather
 * than throwing. Wildcard work runs through GlobMatch, and MatchesWildcard adds the no-dot
 * fallback that DeleteMatching relies on.
 */
#include "Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace platform::files {
namespace {

// An empty folder stays empty, so a failed lookup is never turned into "/".
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// An unset variable and one set to an empty string both give an empty string.
std::string EnvOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A per-user folder under /tmp is only trusted when it is a real directory
// owned by this user and closed to everybody else.
bool IsPrivateFolder(const std::string& path)
{
    // lstat looks at the entry itself, so a symbolic link to a directory fails S_ISDIR and is
    // refused.
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string PrivateTmpFolder()
{
    std::string path = "/tmp/strobix-" + std::to_string(geteuid());
    // EEXIST is allowed because an existing entry is still checked by IsPrivateFolder before it is
    // returned.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(path) ? path : std::string();
}

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Greedy matching that retries from the most recent '*'. For example, "a.b.c" against "*.c" lets
// the star absorb "a" and then "a.b" until ".c" lines up with the end.
bool GlobMatch(std::string_view name, std::string_view pattern)
{
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "abc" matches "abc**".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Eight hex digits: four random and four from a counter that wraps every 65536 names. For example,
// random 0x1a2b and counter 5 give "1a2b0005".
std::string UniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    // Each thread has its own generator; mixing in the pid separates processes that draw the same
    // random_device value.
    static thread_local std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(getpid()));
    char text[16];
    std::snprintf(text, sizeof text, "%04x%04x", static_cast<unsigned>(random() & 0xFFFF), counter++ & 0xFFFF);
    return text;
}

// Uses the first line that starts exactly with the key, strips one pair of surrounding quotes and
// expands a leading $HOME. For example, "XDG_DESKTOP_DIR=\"$HOME/Desk\"" becomes home + "/Desk". A
// missing file gives an empty string.
std::string DesktopFromUserDirs()
{
    std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
    std::string home = EnvOrEmpty("HOME");
    if (config.empty())
        config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        return value;
    }
    return {};
}

}  // namespace

std::string TempFolder()
{
    std::string tmpdir = EnvOrEmpty("TMPDIR");
    // $TMPDIR is used as given, without the ownership and mode checks applied to the /tmp folder.
    if (!tmpdir.empty())
        return WithSlash(tmpdir);
    return WithSlash(PrivateTmpFolder());
}

std::string CreateUniqueFile(const std::string& folder, std::string_view prefix)
{
    if (folder.empty())
        return {};
    const std::string base = WithSlash(folder) + std::string(prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = base + UniqueSuffix() + ".tmp";
        // O_EXCL fails when the name already exists and O_NOFOLLOW refuses a final link, so an
        // existing file is never reused. Only EEXIST leads to another name.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        // Any other error, such as a missing folder (ENOENT), cannot be cured by another name.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool MatchesWildcard(std::string_view name, std::string_view pattern)
{
    if (GlobMatch(name, pattern))
        return true;
    // For example, "~tpABCD" fails "~tp*.*" because that pattern needs a dot, then matches "~tp*".
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return GlobMatch(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

int DeleteMatching(const std::string& folder, std::string_view pattern)
{
    // An empty folder means the current directory; the prefix then stays empty, so the paths are
    // relative.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return 0;
    const std::string prefix = WithSlash(folder);
    int deleted = 0;
    while (dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !MatchesWildcard(name, pattern))
            continue;
        std::string path = prefix + std::string(name);
        struct stat st {};
        // lstat keeps directories and symbolic links out, even when their names match; only
        // successful unlinks are counted.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0)
            ++deleted;
    }
    closedir(dir);
    return deleted;
}

bool EnsureFolder(const std::string& folder)
{
    std::error_code error;
    // The error is ignored, because is_directory decides the result; a plain file at that path
    // gives false.
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

std::string ExecutablePath()
{
    std::error_code error;
    // Reads the Linux /proc link to the running binary.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string ExecutableFolder()
{
    std::string path = ExecutablePath();
    // For an empty path, rfind gives npos, and npos + 1 wraps to 0, so the result is empty too.
    return path.substr(0, path.rfind('/') + 1);
}

std::string DesktopFolder()
{
    std::string desktop = EnvOrEmpty("XDG_DESKTOP_DIR");
    if (desktop.empty())
        desktop = DesktopFromUserDirs();
    if (desktop.empty())
        desktop = EnvOrEmpty("HOME") + "/Desktop";
    // Trailing slashes are trimmed, but a lone "/" is kept.
    while (desktop.size() > 1 && desktop.back() == '/')
        desktop.pop_back();
    return desktop;
}

bool DeleteFile(const std::string& path)
{
    // A file that was already missing (ENOENT) counts as success.
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool Exists(const std::string& path)
{
    struct stat info;
    // stat follows links, so a dangling link reports false.
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

std::optional<bool> IsFolder(const std::string& path)
{
    struct stat info;
    // Unreadable and missing entries both give nullopt.
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return S_ISDIR(info.st_mode);
}

}  // namespace platform::files
