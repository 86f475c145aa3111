/*
 * Chooses the folder for the temporary picture (the given one, or the platform's temporary folder)
 * and has the platform create a uniquely named "~tp" file there. The destructor deletes the file
 * whenever a path was obtained.
 */
#include "TempPicture.h"

#include "Files.h"

namespace pixio::jp2 {

TempPicture::TempPicture(const char* folder)
{
    std::string where = folder && *folder ? folder : platform::files::TempFolder();
    if (where.empty())
        return;
    // The folder is handed on ending in '/', whichever form it was given in.
    if (where.back() != '/')
        where += '/';
    path_ = platform::files::CreateUniqueFile(where, "~tp");
}

TempPicture::~TempPicture()
{
    if (!path_.empty())
        platform::files::DeleteFile(path_);
}

}  // namespace pixio::jp2
