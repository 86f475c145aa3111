/*
 * Works out each hive's file path from the environment. When HOME is not set, it falls back to the
 * password database for the home folder.
 */
#include "HivePaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::registry {
namespace {

std::string NonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable gives the same empty string as one set to empty, so callers treat both as
    // absent.
    return value ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = NonEmptyEnv("HOME");
    if (!home.empty())
        return home;
    // Without HOME, the effective user's home from the password database is used, and "/" when
    // none is recorded.
    const passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string("/");
}

// XDG asks to ignore a relative $XDG_CONFIG_HOME.
std::string ConfigFolder()
{
    std::string config = NonEmptyEnv("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/')
        return config;
    return HomeFolder() + "/.config";
}

}  // namespace

std::string HivePath(Hive hive)
{
    const std::string relocated = NonEmptyEnv("STROBIX_REGISTRY_DIR");
    if (!relocated.empty())
        return relocated + (hive == Hive::CurrentUser ? "/user.reg" : "/machine.reg");
    if (hive == Hive::CurrentUser)
        return ConfigFolder() + "/strobix/user.reg";
    return "/etc/strobix/machine.reg";
}

std::string_view HiveRootName(Hive hive)
{
    return hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

}  // namespace platform::registry
