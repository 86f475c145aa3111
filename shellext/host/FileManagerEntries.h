#pragma once
// The menu entry in the file managers' own places, each calling the host
// with the selected paths: a freedesktop application with a desktop action
// for the image types and folders, a Dolphin service menu, a Nautilus
// script (for one user only: Nautilus has no folder for every user) and a
// Nemo action, with a MIME package that names the image extensions the
// system does not know.
#include <string>

namespace seqmenuhost {

class FileManagerEntries {
public:
    // host: the full path of the host program. dataFolder: the XDG data
    // folder the entries go to.
    FileManagerEntries(std::string host, std::string dataFolder, bool forEveryUser);

    // The data folder: the first of $XDG_DATA_DIRS (default /usr/local/share)
    // when forEveryUser, else $XDG_DATA_HOME (default ~/.local/share).
    static std::string DataFolder(bool forEveryUser);

    // True when every entry was written.
    bool Install() const;
    // Removes the entries; true when none is left.
    bool Remove() const;

private:
    std::string Path(const char* relative) const;
    void UpdateMimeDatabase() const;

    std::string host;
    std::string dataFolder;
    bool forEveryUser;
};

}  // namespace seqmenuhost
