// seqmenu-host: what a file manager calls with the selected paths, and how
// the menu is added to the file managers (--register) or taken away
// (--unregister).
#include "FileManagerEntries.h"
#include "Files.h"
#include "HostMessages.h"
#include "SeqmenuHost.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

int Registration(seqmenuhost::SeqmenuHost& host, bool install)
{
    const bool forEveryUser = geteuid() == 0;
    const std::string folder = seqmenuhost::FileManagerEntries::DataFolder(forEveryUser);
    const seqmenuhost::FileManagerEntries entries(platform::files::ExecutablePath(), folder, forEveryUser);
    const bool registered = install ? host.Register() : host.Unregister();
    const bool changed = install ? entries.Install() : entries.Remove();
    if (!changed)
        std::fprintf(stderr, seqmenuhost::messages::kEntriesFailed, folder.c_str());
    return registered && changed ? kSuccess : kFailure;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "-h" || arguments[0] == "--help") {
        std::fputs(seqmenuhost::messages::kUsage, arguments.empty() ? stderr : stdout);
        return arguments.empty() ? kUsage : kSuccess;
    }
    const bool registration = arguments[0] == "--register" || arguments[0] == "--unregister";
    if (!registration && arguments[0].rfind("--", 0) == 0) {
        std::fprintf(stderr, seqmenuhost::messages::kBadOption, arguments[0].c_str());
        std::fputs(seqmenuhost::messages::kUsage, stderr);
        return kUsage;
    }
    seqmenuhost::SeqmenuHost host;
    if (!host.Load())
        return kFailure;
    if (registration)
        return Registration(host, arguments[0] == "--register");
    // The file manager hands over full paths; a path typed by hand is made
    // full against the current folder.
    std::vector<std::string> paths;
    for (const std::string& argument : arguments)
        paths.push_back(std::filesystem::absolute(argument).string());
    return host.RunCommand(paths) ? kSuccess : kFailure;
}
