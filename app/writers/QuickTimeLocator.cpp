/*
 * Finds the folders from which the client loads the movie engine module. FirstFolder tries the
 * folder of a copy already loaded in the process, which it finds through dlopen with RTLD_NOLOAD
 * and the dlinfo origin. It then tries two machine registry values that name existing folders, and
 * last the program's own library folder. SecondFolder takes its fallback from a third registry
 * value, or else from the first folder. Every helper returns an empty string when any step fails,
 * and that empty string is what moves each chain on to its next choice.
 */
#include "QuickTimeLocator.h"

#include "Files.h"
#include "MovieEngine.h"
#include "Registry.h"

#include <climits>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <system_error>

namespace quicktime {
namespace {

constexpr const char* kQuickTimeKey = "Software\\Apple Computer, Inc.\\QuickTime";

std::string AsFolder(std::string folder)
{
    // An empty string stays empty, so callers can still test for a missing value; "/opt/qt"
    // becomes "/opt/qt/" and "/opt/qt/" is left as it is.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// A string value of the key in the machine hive; empty when missing.
std::string MachineValue(const char* name)
{
    using namespace platform::registry;
    RegistryKey key;
    if (key.Open(Hive::LocalMachine, kQuickTimeKey, Access::Read) != Status::Success)
        return {};
    size_t size = 0;
    if (key.QueryValueSize(name, size) != Status::Success)
        return {};
    std::string text(size, '\0');
    if (key.QueryValue(name, text.data(), size) != Status::Success)
        return {};
    // The buffer is sized by the first query, then trimmed to the length the read itself reports.
    text.resize(size);
    return text;
}

std::string ExistingFolder(const char* valueName)
{
    const std::string folder = MachineValue(valueName);
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return {};
    return AsFolder(folder);
}

std::string LoadedModuleFolder()
{
    // RTLD_NOLOAD only finds a module that is already in the process and never loads one; the
    // handle it returns still holds a reference, hence the dlclose below.
    void* module = dlopen(movieengine::kModuleFileName, RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return {};
    char origin[PATH_MAX] = {};
    std::string folder;
    if (dlinfo(module, RTLD_DI_ORIGIN, origin) == 0)
        folder = AsFolder(origin);
    dlclose(module);
    return folder;
}

bool SameFolder(const std::string& a, const std::string& b)
{
    std::error_code error;
    // Equal strings match at once; otherwise equivalent compares the folders themselves, and with
    // the error_code overload a missing folder gives false instead of throwing.
    return a == b || std::filesystem::equivalent(a, b, error);
}

}  // namespace

std::string SystemFolder()
{
    return platform::files::ExecutableFolder() + "../lib/";
}

std::string FirstFolder()
{
    std::string folder = LoadedModuleFolder();
    if (folder.empty())
        folder = ExistingFolder("QTSysDir");
    if (folder.empty())
        folder = ExistingFolder("QuickTime.qts folder");
    return folder.empty() ? SystemFolder() : folder;
}

std::string SecondFolder(const std::string& first)
{
    const std::string extensions = AsFolder(MachineValue("QTExtDir"));
    if (!extensions.empty())
        return extensions;
    // The "QuickTime/" subfolder is used only when first is the program's library folder; a module
    // found anywhere else is retried in the same folder.
    return SameFolder(first, SystemFolder()) ? first + "QuickTime/" : first;
}

}  // namespace quicktime
