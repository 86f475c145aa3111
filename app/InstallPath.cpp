#include "InstallPath.h"

#include "Files.h"
#include "Registry.h"

namespace reg = platform::registry;

namespace {

void WriteInstallPath(reg::Hive hive, const std::string& path)
{
    reg::RegistryKey key;
    if (key.Create(hive, kStrobixKey) != reg::Status::Success)
        return;
    key.SetString("strobixdir", path);
}

}  // namespace

void RegisterInstallPath(const std::string& path)
{
    WriteInstallPath(reg::Hive::CurrentUser, path);
    WriteInstallPath(reg::Hive::LocalMachine, path);
}

bool GetScriptFolder(std::string& folder)
{
    folder = platform::files::TempFolder() + "scripts";
    platform::files::EnsureFolder(folder);
    return true;
}
