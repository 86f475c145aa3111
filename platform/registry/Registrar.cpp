/*
 * Applies a parsed registrar script to the registry. Run parses the script with the stored
 * replacements, then walks each root's key tree depth-first with one Writer per root, calling
 * Register or Unregister through a member pointer. The first failing status stops the walk and
 * leaves earlier changes in place. NotFound from a deletion counts as success.
 */
#include "Registrar.h"

#include "RegistrarScript.h"
#include "RegistryKey.h"

namespace platform::registry {

namespace {

std::string Join(const std::string& parent, const std::string& name)
{
    // Keys under a root with an empty path, as with HKLM and HKCU, are named without a leading
    // backslash.
    return parent.empty() ? name : parent + "\\" + name;
}

// A deletion of something already gone is no failure.
Status Gone(Status status)
{
    return status == Status::NotFound ? Status::Success : status;
}

}  // namespace

// Registers or unregisters one key of a script and the keys below it.
class Registrar::Writer {
public:
    explicit Writer(Hive hive) : hive(hive) {}

    Status Register(const std::string& parent, const RegistrarKey& node)
    {
        const std::string path = Join(parent, node.name);
        // ForceRemove and Delete both clear the old tree first; Delete stops there and writes
        // nothing, not even its subkeys.
        if (node.kind == RegistrarKey::Kind::ForceRemove || node.kind == RegistrarKey::Kind::Delete) {
            if (const Status status = DeleteTree(path); status != Status::Success)
                return status;
            if (node.kind == RegistrarKey::Kind::Delete)
                return Status::Success;
        }
        RegistryKey key;
        if (const Status status = key.Create(hive, path); status != Status::Success)
            return status;
        if (node.defaultValue)
            if (const Status status = key.SetString("", *node.defaultValue); status != Status::Success)
                return status;
        for (const RegistrarValue& value : node.values)
            if (const Status status = key.SetString(value.name, value.text); status != Status::Success)
                return status;
        // Subkeys are written after the key's own values, each under this key's path.
        for (const RegistrarKey& subkey : node.subkeys)
            if (const Status status = Register(path, subkey); status != Status::Success)
                return status;
        return Status::Success;
    }

    Status Unregister(const std::string& parent, const RegistrarKey& node)
    {
        const std::string path = Join(parent, node.name);
        // A ForceRemove tree goes as a whole, so its values and subkeys need no separate visits.
        if (node.kind == RegistrarKey::Kind::ForceRemove)
            return DeleteTree(path);
        if (node.kind == RegistrarKey::Kind::Delete)
            return Status::Success;
        RegistryKey key;
        // A key that is missing ends its branch with success; any other open failure is returned.
        if (const Status status = key.Open(hive, path, Access::All); status != Status::Success)
            return Gone(status);
        // Subkeys go first, so that any they leave behind are seen by the subkey check below.
        for (const RegistrarKey& subkey : node.subkeys)
            if (const Status status = Unregister(path, subkey); status != Status::Success)
                return status;
        for (const RegistrarValue& value : node.values)
            if (const Status status = Gone(key.DeleteValue(value.name)); status != Status::Success)
                return status;
        if (node.kind == RegistrarKey::Kind::NoRemove)
            return Status::Success;
        bool hasSubKeys = false;
        if (const Status status = key.HasSubKeys("", hasSubKeys); status != Status::Success)
            return Gone(status);
        // A plain key is deleted, along with any values still in it, only when no subkeys remain
        // under it.
        return hasSubKeys ? Status::Success : DeleteTree(path);
    }

private:
    Status DeleteTree(const std::string& path)
    {
        RegistryKey root;
        // Opens the hive's root with Create on the empty path, so that DeleteTree can take a path
        // relative to it.
        if (const Status status = root.Create(hive, ""); status != Status::Success)
            return status;
        return Gone(root.DeleteTree(path));
    }

    Hive hive;
};

void Registrar::AddReplacement(const std::string& name, const std::string& value)
{
    replacements[name] = value;
}

Status Registrar::Register(std::string_view script) const
{
    return Run(script, &Writer::Register);
}

Status Registrar::Unregister(std::string_view script) const
{
    return Run(script, &Writer::Unregister);
}

Status Registrar::Run(std::string_view script, KeyStep step) const
{
    std::optional<std::vector<RegistrarRoot>> roots = RegistrarScript::Parse(script, replacements);
    if (!roots)
        return Status::InvalidArgument;
    for (const RegistrarRoot& root : *roots) {
        Writer writer(root.hive);
        for (const RegistrarKey& key : root.keys)
            if (const Status status = (writer.*step)(root.path, key); status != Status::Success)
                return status;
    }
    return Status::Success;
}

}  // namespace platform::registry
