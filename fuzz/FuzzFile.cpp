/*
 * Gives each object a fresh private folder under TMPDIR, or /tmp when TMPDIR is unset or empty,
 * made with mkdtemp. Store rewrites the fixed-name file in that folder, and the destructor removes
 * the whole folder. Any failure to create or write aborts the process.
 */
#include "FuzzFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

FuzzFile::FuzzFile(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/strobix-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    folder = pattern;
    path = folder + "/" + name;
}

FuzzFile::~FuzzFile()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void FuzzFile::Store(const uint8_t* data, size_t size) const
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    // write may take fewer bytes than asked, so the loop continues from where it stopped. A zero
    // or negative result aborts.
    for (size_t done = 0; done < size;) {
        const ssize_t wrote = write(fd, data + done, size - done);
        if (wrote <= 0)
            std::abort();
        done += static_cast<size_t>(wrote);
    }
    close(fd);
}
