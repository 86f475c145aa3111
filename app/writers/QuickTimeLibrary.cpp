/*
 * Opens the engine module from the first search folder, or else from a second folder derived from
 * it. It then resolves the initialize and terminate functions and the operations table, and
 * rejects a table of another version. Free closes the module and clears every pointer.
 */
#include "QuickTimeLibrary.h"

#include "QuickTimeClient.h"
#include "QuickTimeLocator.h"

#include <dlfcn.h>
#include <string>

namespace quicktime {
namespace {

void* OpenModule(const std::string& folder)
{
    // RTLD_NOW resolves every symbol at open, so an unresolved dependency fails here rather than
    // at a later call.
    return dlopen((folder + kModuleFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

OSErr QuickTimeLibrary::Load()
{
    const std::string folder = FirstFolder();
    module = OpenModule(folder);
    if (!module)
        module = OpenModule(SecondFolder(folder));
    if (!module)
        return kQTMLLibraryNotFound;
    if (Resolve())
        return noErr;
    Free();
    return kQTMLMissingExport;
}

bool QuickTimeLibrary::Resolve()
{
    initialize = reinterpret_cast<InitializeFunction>(dlsym(module, kInitializeExport));
    terminate = reinterpret_cast<TerminateFunction>(dlsym(module, kTerminateExport));
    operations = static_cast<const Operations*>(dlsym(module, kOperationsExport));
    return initialize && terminate && operations && operations->version == kOperationsVersion;
}

void QuickTimeLibrary::Free()
{
    if (module)
        dlclose(module);
    module = nullptr;
    operations = nullptr;
    initialize = nullptr;
    terminate = nullptr;
}

}  // namespace quicktime
