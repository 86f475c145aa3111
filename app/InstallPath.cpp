/*
 * Records the program's location in the registry for the file manager's menu and provides the
 * folder for temporary scripts.
 */
#include "InstallPath.h"

#include "Files.h"
#include "Registry.h"

namespace reg = platform::registry;

namespace {

bool WriteInstallPath(reg::Hive hive, const std::string& path)
{
    reg::RegistryKey key;
    if (key.Create(hive, kStrobixKey) != reg::Status::Success)
        return false;
    return key.SetString("strobixdir", path) == reg::Status::Success;
}

}  // namespace

int RegisterInstallPath(const std::string& path)
{
    const bool user = WriteInstallPath(reg::Hive::CurrentUser, path);
    // The machine hive is tried even when the user hive failed; a result of 2 means both were
    // written, 0 neither.
    const bool machine = WriteInstallPath(reg::Hive::LocalMachine, path);
    return int{user} + int{machine};
}

bool GetScriptFolder(std::string& folder)
{
    folder = platform::files::TempFolder() + "scripts";
    platform::files::EnsureFolder(folder);
    return true;
}
