/*
 * Writes a memory block into a uniquely named "~tp" scratch file in the given folder or the
 * temporary one, and the destructor deletes that file.
 */
#include "TempBlockFile.h"

#include "Files.h"
#include "OutputFile.h"

namespace pixio {
namespace {

constexpr const char* kPrefix = "~tp";

std::string FolderOf(const char* folder)
{
    std::string path = folder && *folder ? folder : platform::files::TempFolder();
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

}  // namespace

TempBlockFile::~TempBlockFile()
{
    if (!path_.empty())
        platform::files::DeleteFile(path_);
}

bool TempBlockFile::Write(const char* folder, const void* block, size_t bytes)
{
    const std::string where = FolderOf(folder);
    if (where.empty() || !path_.empty())
        return false;
    // Once set, path_ stays set even when the write fails, so the destructor deletes the partial
    // file and later Writes are refused.
    path_ = platform::files::CreateUniqueFile(where, kPrefix);
    if (path_.empty())
        return false;
    OutputFile file;
    return file.Create(path_.c_str()) && file.Write(block, bytes) && file.Commit();
}

}  // namespace pixio
