/*
 * Builds each file manager's entry, every one calling the host program with the selection as
 * arguments, and writes it under the data folder given at construction. Install writes the
 * freedesktop application, the Dolphin service menu, the Nemo action, the Nautilus script (only
 * when not for every user) and the MIME package, then rebuilds the MIME cache. Remove deletes the
 * same five paths and also rebuilds the cache. Every file goes through WriteFile, which writes
 * beside the target and then renames it into place. The type lists and the package all come from
 * the one extension table, so they name the same types.
 */
#include "FileManagerEntries.h"

#include "HostMessages.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

namespace seqmenuhost {
namespace fs = std::filesystem;

namespace {

// The extensions the menu is offered for, with the type each is known by.
// Types the system lacks are declared by the MIME package below.
constexpr std::pair<const char*, const char*> kExtensions[] = {
    {"jpg", "image/jpeg"},    {"jpe", "image/jpeg"},    {"jpeg", "image/jpeg"},       {"tif", "image/tiff"},
    {"tiff", "image/tiff"},   {"g3f", "image/tiff"},    {"g3n", "image/tiff"},        {"cin", "image/x-cineon"},
    {"sgi", "image/x-sgi"},   {"rgb", "image/x-rgb"},   {"rgba", "image/x-sgi"},      {"bw", "image/x-sgi"},
    {"dpx", "image/x-dpx"},   {"bmp", "image/bmp"},     {"dib", "image/bmp"},         {"pal", "image/bmp"},
    {"tga", "image/x-tga"},   {"targ", "image/x-tga"},  {"targa", "image/x-tga"},     {"vda", "image/x-tga"},
    {"vst", "image/x-tga"},   {"win", "image/x-tga"},   {"yuy2", "image/x-yuv"},      {"yuv", "image/x-yuv"},
    {"raw", "image/x-raw"},   {"jp2", "image/jp2"},     {"jpc", "image/x-jp2-codestream"},
    {"j2c", "image/x-jp2-codestream"},                  {"j2k", "image/x-jp2-codestream"},
};

// These paths are relative to the data folder; Remove deletes all five, including the Nautilus
// script that Install writes only for one user.
constexpr const char* kApplication = "applications/strobix-seqmenu.desktop";
constexpr const char* kServiceMenu = "kio/servicemenus/strobix-seqmenu.desktop";
constexpr const char* kNautilusScript = "nautilus/scripts/Create Movie from Sequence";
constexpr const char* kNemoAction = "nemo/actions/strobix-seqmenu.nemo_action";
constexpr const char* kMimePackage = "mime/packages/strobix-seqmenu.xml";

// The set drops duplicates and sorts them, so the 29 extensions give their 12 distinct types once
// each, every one followed by ';'; inode/directory is added last so folders get the entry as well.
std::string MimeTypes()
{
    std::set<std::string> types;
    for (const auto& [extension, type] : kExtensions)
        types.insert(type);
    std::string list;
    for (const std::string& type : types)
        list += type + ";";
    return list + "inode/directory;";
}

// The program as an Exec argument: in double quotes with '"', '`', '$' and
// '\' escaped, then every '\' doubled as a desktop entry's string value.
std::string ExecQuoted(const std::string& path)
{
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    // For /opt/a$b the quoted form is "/opt/a\$b", and the stored value doubles that backslash to
    // "/opt/a\\$b", which the desktop entry's string unescaping turns back into the quoted form.
    for (const char c : quoted)
        value += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return value;
}

std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    // Each single quote closes the quoted string, adds an escaped quote and reopens it, so it's
    // becomes 'it'\''s'.
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool WriteFile(const std::string& path, const std::string& text, bool executable)
{
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    // The text goes to a '.part' file that is renamed over the target, so a reader never finds an
    // entry half written; a failed flush returns before the rename and leaves the '.part' file
    // behind.
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    const fs::perms mode = executable ? fs::perms(0755) : fs::perms(0644);
    fs::permissions(part, mode, error);
    // Each filesystem call clears the error code on success, so the result reflects the rename; a
    // folder that could not be made shows up earlier as the failed flush.
    fs::rename(part, path, error);
    return !error;
}

std::string ApplicationEntry(const std::string& exec)
{
    return std::string("[Desktop Entry]\nType=Application\nName=") + messages::kMenuName +
           "\nComment=" + messages::kMenuComment + "\nIcon=video-x-generic\nExec=" + exec +
           " %F\nMimeType=" + MimeTypes() + "\nNoDisplay=true\nTerminal=false\nActions=CreateMovie;\n\n"
           "[Desktop Action CreateMovie]\nName=" + messages::kMenuName + "\nExec=" + exec + " %F\n";
}

std::string ServiceMenu(const std::string& exec)
{
    return std::string("[Desktop Entry]\nType=Service\nName=") + messages::kMenuName +
           "\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin\nMimeType=" + MimeTypes() +
           "\nActions=CreateMovie;\nX-KDE-Priority=TopLevel\n\n[Desktop Action CreateMovie]\nName=" +
           messages::kMenuName + "\nIcon=video-x-generic\nExec=" + exec + " %F\n";
}

std::string NemoAction(const std::string& exec)
{
    return std::string("[Nemo Action]\nName=") + messages::kMenuName + "\nComment=" + messages::kMenuComment +
           "\nIcon-Name=video-x-generic\nExec=" + exec + " %F\nSelection=notnone\nMimetypes=" + MimeTypes() + "\n";
}

// Nautilus gives the selection as newline-separated paths; each line is one
// argument, taken literally.
std::string NautilusScript(const std::string& host)
{
    // set -f stops the shell expanding wildcards in the paths. IFS holding only a newline splits
    // the unquoted variable at line ends alone, so spaces stay inside their path's argument. exec
    // then replaces the shell with the host.
    return "#!/bin/sh\n# " + std::string(messages::kMenuName) + ": hands the selection to the menu host.\n"
           "set -f\nIFS='\n'\nexec " + ShellQuoted(host) + " $NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\n";
}

std::string MimePackage()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    std::set<std::string> done;
    for (const auto& [extension, type] : kExtensions) {
        // Each type is written once, at its first extension in the table, with a glob for every
        // extension of that type; for image/tiff that is tif, tiff, g3f and g3n.
        if (!done.insert(type).second)
            continue;
        xml += std::string("  <mime-type type=\"") + type + "\">\n";
        for (const auto& [other, otherType] : kExtensions)
            if (std::string(otherType) == type)
                xml += std::string("    <glob pattern=\"*.") + other + "\"/>\n";
        xml += "  </mime-type>\n";
    }
    return xml + "</mime-info>\n";
}

}  // namespace

FileManagerEntries::FileManagerEntries(std::string host, std::string dataFolder, bool forEveryUser)
    : host(std::move(host)), dataFolder(std::move(dataFolder)), forEveryUser(forEveryUser)
{
}

std::string FileManagerEntries::DataFolder(bool forEveryUser)
{
    if (forEveryUser) {
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        const std::string list = dirs && *dirs ? dirs : "/usr/local/share";
        // find returns npos when there is no ':', and substr then keeps the whole string; for
        // /usr/share:/usr/local/share the folder taken is /usr/share.
        return list.substr(0, list.find(':'));
    }
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home && *home)
        return home;
    const char* user = std::getenv("HOME");
    // With HOME unset this gives /.local/share.
    return std::string(user ? user : "") + "/.local/share";
}

std::string FileManagerEntries::Path(const char* relative) const
{
    return dataFolder + "/" + relative;
}

bool FileManagerEntries::Install() const
{
    // Each WriteFile runs before the && with the earlier result, so one failure never skips the
    // entries after it. The Exec value is quoted once and shared by the three desktop files, while
    // the shell script gets the host in shell quotes.
    const std::string exec = ExecQuoted(host);
    bool written = WriteFile(Path(kApplication), ApplicationEntry(exec), false);
    written = WriteFile(Path(kServiceMenu), ServiceMenu(exec), true) && written;
    written = WriteFile(Path(kNemoAction), NemoAction(exec), false) && written;
    if (!forEveryUser)
        written = WriteFile(Path(kNautilusScript), NautilusScript(host), true) && written;
    written = WriteFile(Path(kMimePackage), MimePackage(), false) && written;
    // The cache is rebuilt whatever the writes gave, and its outcome does not change the result.
    UpdateMimeDatabase();
    return written;
}

bool FileManagerEntries::Remove() const
{
    bool removed = true;
    for (const char* entry : {kApplication, kServiceMenu, kNemoAction, kNautilusScript, kMimePackage}) {
        std::error_code error;
        fs::remove(Path(entry), error);
        // remove with an error code reports no error for a file that is already missing, so
        // entries that were never installed, such as the Nautilus script for every user, count as
        // removed.
        removed = removed && !error;
    }
    UpdateMimeDatabase();
    return removed;
}

// Rebuilds the MIME cache of the data folder when the tool is there; the
// file managers pick up the new types from it. Without it the types come
// with the next rebuild the system makes.
void FileManagerEntries::UpdateMimeDatabase() const
{
    const pid_t child = fork();
    // In the child, exec replaces the process. When update-mime-database cannot be run, _exit ends
    // the child with 127 without running exit handlers or flushing the stdio buffers copied from
    // the parent.
    if (child == 0) {
        const std::string folder = Path("mime");
        execlp("update-mime-database", "update-mime-database", folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    // A failed fork, a negative result, skips the wait; the child's status is read but not used.
    if (child > 0)
        waitpid(child, &status, 0);
}

}  // namespace seqmenuhost
