/*
 * Implements the extension's module singleton: class object lookup, the unload check by lock
 * count, and registration. Registration first writes the class to the shell's Approved key in the
 * machine hive, then runs the application-id script and the class script through a registrar that
 * substitutes MODULE, APPID and CLSID. Unregistration removes them in reverse order. ModulePath
 * locates the file this code was loaded from with dladdr.
 */
#include "CseqmenuModule.h"

#include "Messages.h"
#include "Registry.h"
#include "Resources.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace seqmenu {
namespace reg = platform::registry;
using namespace platform::objects;

namespace {

constexpr const char* kApprovedKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";

// Only success and access denied have their own result; every other status becomes E_FAIL.
HRESULT FromStatus(reg::Status status)
{
    switch (status) {
    case reg::Status::Success:
        return S_OK;
    case reg::Status::AccessDenied:
        return E_ACCESSDENIED;
    default:
        return E_FAIL;
    }
}

// A fresh registrar is made for each call, so the module path is looked up when the scripts run.
reg::Registrar MakeRegistrar()
{
    reg::Registrar registrar;
    registrar.AddReplacement("MODULE", ModulePath());
    registrar.AddReplacement("APPID", kAppId);
    registrar.AddReplacement("CLSID", GuidToString(CLSID_shellext));
    return registrar;
}

}  // namespace

std::string ModulePath()
{
    Dl_info info{};
    // dladdr on a function of this library reports the file the library was loaded from.
    if (!dladdr(reinterpret_cast<void*>(&ModulePath), &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    // realpath resolves links and relative parts; when it fails, the name dladdr gave is returned
    // as it is.
    return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

CseqmenuModule& CseqmenuModule::Instance()
{
    static CseqmenuModule module;
    return module;
}

HRESULT CseqmenuModule::GetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_shellext))
        return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, object);
}

HRESULT CseqmenuModule::CanUnloadNow() const
{
    return lock.GetLockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT CseqmenuModule::RegisterServer()
{
    {
        reg::RegistryKey approved;
        if (approved.Create(reg::Hive::LocalMachine, kApprovedKey) != reg::Status::Success)
            return E_ACCESSDENIED;
        // The value is named by the CLSID string and holds a one-entry string list.
        if (approved.SetMultiString(GuidToString(CLSID_shellext), {messages::kApprovedName}) != reg::Status::Success)
            return E_ACCESSDENIED;
    }
    const reg::Registrar registrar = MakeRegistrar();
    // A failing first script stops registration before the class script; the approval already
    // written stays.
    if (const HRESULT result = FromStatus(registrar.Register(kAppIdScript)); FAILED(result))
        return result;
    return FromStatus(registrar.Register(kClassScript));
}

HRESULT CseqmenuModule::UnregisterServer()
{
    {
        reg::RegistryKey approved;
        // A missing approval key is skipped, and the result of deleting the value is not checked.
        if (approved.Open(reg::Hive::LocalMachine, kApprovedKey, reg::Access::All) == reg::Status::Success)
            approved.DeleteValue(GuidToString(CLSID_shellext));
    }
    const reg::Registrar registrar = MakeRegistrar();
    // Both scripts are always undone; a class failure is reported ahead of an application-id
    // failure.
    const HRESULT classResult = FromStatus(registrar.Unregister(kClassScript));
    const HRESULT appIdResult = FromStatus(registrar.Unregister(kAppIdScript));
    return FAILED(classResult) ? classResult : appIdResult;
}

}  // namespace seqmenu
