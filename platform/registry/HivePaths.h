#pragma once
// Where each hive lives and the root name its keys carry in the file.
#include "RegistryStatus.h"

#include <string>
#include <string_view>

namespace platform::registry {

// The hive's file: $STROBIX_REGISTRY_DIR/user.reg and .../machine.reg when
// that variable is set; otherwise $XDG_CONFIG_HOME/strobix/user.reg (default
// ~/.config) and /etc/strobix/machine.reg.
std::string HivePath(Hive hive);

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
std::string_view HiveRootName(Hive hive);

}  // namespace platform::registry
