#pragma once
// The extension's module: its lock count, the class factory of shellext,
// and the registration of the class for the file managers.
#include "ClassFactory.h"
#include "ComTypes.h"
#include "ModuleLock.h"
#include "shellext.h"

#include <string>

namespace seqmenu {

class CseqmenuModule {
public:
    using HRESULT = platform::objects::HRESULT;

    static CseqmenuModule& Instance();

    // The class factory for CLSID_shellext; CLASS_E_CLASSNOTAVAILABLE for
    // any other class.
    HRESULT GetClassObject(const platform::objects::CLSID& clsid, const platform::objects::IID& iid, void** object);
    // S_OK when no object, factory reference or server lock is held.
    HRESULT CanUnloadNow() const;

    // Approves the class for the shell (E_ACCESSDENIED when the machine
    // hive cannot be written, before anything else is written), then runs
    // script 101 and script 102.
    HRESULT RegisterServer();
    // Withdraws the approval, then removes script 102's and script 101's
    // keys; the first failure is returned.
    HRESULT UnregisterServer();

    platform::objects::ModuleLock& Lock() { return lock; }

private:
    CseqmenuModule() = default;

    platform::objects::ModuleLock lock;
    platform::objects::ClassFactory<shellext> factory{lock};
};

// The full path of the library (or program) this code was loaded from.
std::string ModulePath();

}  // namespace seqmenu
