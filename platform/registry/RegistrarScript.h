#pragma once
// A registrar script read into its tree of keys (syntax in Registrar.h),
// replacements already made.
#include "RegistryStatus.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

struct RegistrarValue {
    std::string name;
    std::string text;
};

struct RegistrarKey {
    enum class Kind { Plain, NoRemove, ForceRemove, Delete };
    Kind kind = Kind::Plain;
    std::string name;
    std::optional<std::string> defaultValue;
    std::vector<RegistrarValue> values;
    std::vector<RegistrarKey> subkeys;
};

struct RegistrarRoot {
    Hive hive = Hive::LocalMachine;
    std::string path;  // below the hive's root: "Software\Classes" for HKCR
    std::vector<RegistrarKey> keys;
};

class RegistrarScript {
public:
    // Nothing when the script does not follow the syntax or names a
    // replacement that is not in replacements.
    static std::optional<std::vector<RegistrarRoot>> Parse(std::string_view script,
                                                           const std::map<std::string, std::string>& replacements);
};

}  // namespace platform::registry
