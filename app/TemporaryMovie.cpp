/*
 * Gives a render a hidden file beside the movie to write into and makes it the movie only on
 * request. Create makes the file and records its path; the writer then writes Path(); Keep renames
 * it over the movie's name, while Discard, or the destructor when Keep never succeeded, deletes
 * it. An empty path means no file is held, so Keep and Discard do nothing harmful after either has
 * run.
 */
#include "TemporaryMovie.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// The movie's folder with its separator, and its file name.
void SplitPath(const std::string& moviePath, std::string& folder, std::string& name)
{
    // Example: "out/take.mov" gives folder "out/" and name "take.mov"; "take.mov" gives an empty
    // folder, so the hidden file goes in the current folder.
    const size_t slash = moviePath.rfind('/');
    folder = slash == std::string::npos ? std::string() : moviePath.substr(0, slash + 1);
    name = slash == std::string::npos ? moviePath : moviePath.substr(slash + 1);
}

// The permissions a newly created file gets, as the movie would have had if
// written in place.
mode_t CreationMode()
{
    // The mask can only be read by setting it, so the second call puts it back; a mask of 022
    // gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

TemporaryMovie::TemporaryMovie(std::string moviePath) : moviePath(std::move(moviePath)) {}

TemporaryMovie::~TemporaryMovie()
{
    Discard();
}

bool TemporaryMovie::Create()
{
    struct stat status {};
    // A folder at the movie's name would make the final rename fail only after the whole render,
    // so it is refused here.
    if (stat(moviePath.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return false;
    }
    std::string folder;
    std::string name;
    SplitPath(moviePath, folder, name);
    // For "out/take.mov" the pattern is "out/.take.mov.XXXXXX"; staying in the movie's folder
    // keeps the later rename within one file system.
    std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0)
        return false;
    fchmod(fd, CreationMode());
    close(fd);
    path.assign(buffer.data());
    return true;
}

bool TemporaryMovie::Keep()
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    if (rename(path.c_str(), moviePath.c_str()) != 0) {
        // Discard's unlink may change errno, so the rename's error is kept and restored for the
        // caller.
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    // The file now has the movie's name; clearing the path keeps the destructor from deleting the
    // finished movie.
    path.clear();
    return true;
}

void TemporaryMovie::Discard()
{
    if (path.empty())
        return;
    unlink(path.c_str());
    path.clear();
}
