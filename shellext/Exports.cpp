// The library's four entry points, looked up by name by whoever loads it.
#include "CseqmenuModule.h"

using platform::objects::HRESULT;

// extern "C" keeps the names unmangled and default visibility exports them, so dlsym can find them
// by name.
#define SEQMENU_EXPORT extern "C" __attribute__((visibility("default")))

SEQMENU_EXPORT HRESULT DllRegisterServer()
{
    // Each entry point forwards to the singleton, which is built on the first call to any of them.
    return seqmenu::CseqmenuModule::Instance().RegisterServer();
}

SEQMENU_EXPORT HRESULT DllUnregisterServer()
{
    return seqmenu::CseqmenuModule::Instance().UnregisterServer();
}

SEQMENU_EXPORT HRESULT DllGetClassObject(const platform::objects::CLSID& clsid, const platform::objects::IID& iid,
                                         void** object)
{
    return seqmenu::CseqmenuModule::Instance().GetClassObject(clsid, iid, object);
}

SEQMENU_EXPORT HRESULT DllCanUnloadNow()
{
    return seqmenu::CseqmenuModule::Instance().CanUnloadNow();
}
