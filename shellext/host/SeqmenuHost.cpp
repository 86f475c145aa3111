/*
 * Drives the extension library the way the desktop shell would. Load opens it and looks up its
 * four entry points, and only then may RunCommand, Register or Unregister be called. RunCommand
 * gets the class factory and creates the object as IShellExtInit. It then initializes the object
 * with the paths wrapped in a DropDataObject, asks for IContextMenu, fills a MenuModel and invokes
 * the first command. Succeeded prints every failed HRESULT with the entry point's name.
 */
#include "SeqmenuHost.h"

#include "ClassFactory.h"
#include "DropDataObject.h"
#include "Files.h"
#include "HostMessages.h"
#include "MenuModel.h"
#include "Resources.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

namespace seqmenuhost {
using namespace platform::objects;

namespace {

// This is the command range given to QueryContextMenu; InvokeCommand's verb is an offset from
// kFirstCommand, so verb 0 is the first item the extension added.
constexpr uint32_t kFirstCommand = 1;
constexpr uint32_t kLastCommand = 0x7FFF;

// Releases an interface pointer when it goes out of scope.
template <typename Interface>
class Held {
public:
    ~Held()
    {
        if (pointer)
            pointer->Release();
    }
    Interface* operator->() const { return pointer; }
    Interface* get() const { return pointer; }
    // Supplies the out-parameter slot for calls that hand back a referenced pointer, which the
    // destructor then releases.
    void** out() { return reinterpret_cast<void**>(&pointer); }

private:
    Interface* pointer = nullptr;
};

}  // namespace

SeqmenuHost::~SeqmenuHost()
{
    // The library is closed only when it reports it can be unloaded; otherwise it stays mapped
    // until the process ends.
    if (library && canUnloadNow && canUnloadNow() == S_OK)
        dlclose(library);
}

bool SeqmenuHost::Load()
{
    const std::string beside = platform::files::ExecutableFolder() + "../lib/" + seqmenu::kLibraryName;
    // RTLD_NOW binds every symbol at load, so an unresolved one fails here, with dlerror's text,
    // instead of at its first call.
    library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        library = dlopen(seqmenu::kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, messages::kCannotLoad, dlerror());
        return false;
    }
    registerServer = reinterpret_cast<seqmenu::DllRegisterServerFn>(dlsym(library, "DllRegisterServer"));
    unregisterServer = reinterpret_cast<seqmenu::DllUnregisterServerFn>(dlsym(library, "DllUnregisterServer"));
    getClassObject = reinterpret_cast<seqmenu::DllGetClassObjectFn>(dlsym(library, "DllGetClassObject"));
    canUnloadNow = reinterpret_cast<seqmenu::DllCanUnloadNowFn>(dlsym(library, "DllCanUnloadNow"));
    // All four entry points are required, even though each run uses only some of them.
    if (registerServer && unregisterServer && getClassObject && canUnloadNow)
        return true;
    std::fprintf(stderr, messages::kCannotLoad, "an entry point is missing");
    return false;
}

bool SeqmenuHost::Succeeded(const char* entryPoint, HRESULT result) const
{
    if (SUCCEEDED(result))
        return true;
    std::fprintf(stderr, messages::kEntryPointFailed, entryPoint, static_cast<unsigned>(result));
    return false;
}

bool SeqmenuHost::RunCommand(const std::vector<std::string>& paths)
{
    Held<IClassFactory> factory;
    if (!Succeeded("DllGetClassObject", getClassObject(seqmenu::CLSID_shellext, IID_IClassFactory, factory.out())))
        return false;
    Held<IShellExtInit> init;
    if (!Succeeded("CreateInstance", factory->CreateInstance(nullptr, IID_IShellExtInit, init.out())))
        return false;
    auto* data = new DropDataObject(paths);
    const HRESULT initialized = init->Initialize(nullptr, data, nullptr);
    // The host's own reference is dropped once Initialize returns.
    data->Release();
    if (!Succeeded("Initialize", initialized))
        return false;
    Held<IContextMenu> menu;
    if (!Succeeded("QueryInterface", init->QueryInterface(IID_IContextMenu, menu.out())))
        return false;
    MenuModel model;
    const HRESULT added = menu->QueryContextMenu(&model, 0, kFirstCommand, kLastCommand, 0);
    if (!Succeeded("QueryContextMenu", added))
        return false;
    // Separators alone mean no command was offered, as with the extension's menu for a selection
    // that holds a folder.
    const bool offered = std::any_of(model.Items().begin(), model.Items().end(),
                                     [](const MenuItem& item) { return !item.separator; });
    if (!offered) {
        std::fputs(messages::kNoCommand, stderr);
        return false;
    }
    CMINVOKECOMMANDINFO info;
    // An integer verb 0, the offset of the first command.
    info.lpVerb = MakeIntResource(0);
    return Succeeded("InvokeCommand", menu->InvokeCommand(&info));
}

bool SeqmenuHost::Register()
{
    return Succeeded("DllRegisterServer", registerServer());
}

bool SeqmenuHost::Unregister()
{
    return Succeeded("DllUnregisterServer", unregisterServer());
}

}  // namespace seqmenuhost
