/*
 * Create makes a uniquely named "~ts" file in the script folder, opens it for writing and writes
 * the header. Write adds text after that, and Close ends the file; the destructor also closes any
 * file still open. Because file is null after a failed open or a Close, each later Write or Close
 * does nothing.
 */
#include "ScriptFile.h"

#include "Files.h"

#include <ctime>

namespace seqmenu {
namespace {

std::string Header()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[96];
    // Month and day are zero-padded but hour, minute and second are not, so 09:05:03 UTC is
    // written as 9:5:3.
    std::snprintf(stamp, sizeof stamp, "#Strobix script -- Created Year:%d Month:%02d Day:%02d %d:%d:%d\n\n\n",
                  utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return std::string(stamp) + "! Frame/Sequence Name\t\t\tIN frame\tOUT frame\tDescription\n! " +
           std::string(85, '-') + "\n\n\n";
}

}  // namespace

ScriptFile::~ScriptFile()
{
    Close();
}

std::string ScriptFile::Folder()
{
    const std::string temp = platform::files::TempFolder();
    if (temp.empty())
        return {};
    const std::string folder = temp + "scripts";
    platform::files::EnsureFolder(folder);
    return folder + "/";
}

ScriptFile::Result ScriptFile::Create()
{
    // An empty path means no file could be made, which is reported as CannotCreate.
    path = platform::files::CreateUniqueFile(Folder(), "~ts");
    if (path.empty())
        return Result::CannotCreate;
    file = std::fopen(path.c_str(), "w");
    if (!file)
        return Result::CannotOpen;
    Write(Header());
    return Result::Created;
}

void ScriptFile::Write(const std::string& text)
{
    if (!file)
        return;
    for (const char c : text) {
        if (c == '\n')
            std::fputc('\r', file);
        std::fputc(c, file);
    }
}

void ScriptFile::Close()
{
    if (file)
        std::fclose(file);
    file = nullptr;
}

}  // namespace seqmenu
