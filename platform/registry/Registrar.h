#pragma once
// Runs registration scripts in the component registrar's syntax against the
// registry layer:
//
//   HKCR
//   {
//       NoRemove CLSID
//       {
//           ForceRemove {GUID} = s 'Class name'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Apartment'
//               }
//           }
//       }
//   }
//
// Roots: HKCR (the machine hive's Software\Classes, standing in for the
// classes root), HKLM and HKCU, or their long names. A key line may carry
// NoRemove (never deleted), ForceRemove (its whole tree is deleted before it
// is written, and on unregistering) or Delete (its tree is deleted when
// registering), and a default value "= s 'text'"; "val name = s 'text'"
// sets a named value. Names and texts are bare words or quoted in '...'
// ('' stands for one quote); tokens, braces and '=' included, are separated
// by white space, so "{GUID}" is a name. %NAME% is replaced by the value given for NAME
// and %% by %, in names and texts alike.
//
// Registering writes every key and value. Unregistering deletes ForceRemove
// trees and the named values, and deletes a plain key once no subkeys are
// left below it; NoRemove keys stay.
#include "RegistryStatus.h"

#include <map>
#include <string>
#include <string_view>

namespace platform::registry {

struct RegistrarKey;

class Registrar {
public:
    void AddReplacement(const std::string& name, const std::string& value);

    // InvalidArgument when the script does not follow the syntax or names an
    // unknown replacement: then nothing is written. Otherwise the status of
    // the first registry operation that fails.
    Status Register(std::string_view script) const;
    Status Unregister(std::string_view script) const;

private:
    class Writer;
    using KeyStep = Status (Writer::*)(const std::string& parent, const RegistrarKey& node);
    Status Run(std::string_view script, KeyStep step) const;

    std::map<std::string, std::string> replacements;
};

}  // namespace platform::registry
