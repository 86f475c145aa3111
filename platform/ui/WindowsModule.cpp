#include "WindowsModule.h"

#include "Files.h"
#include "WindowsModuleEntry.h"

#include <dlfcn.h>

namespace platform::ui {

std::unique_ptr<Backend> WindowsModule::Load(const AboutContent& about, std::string& failure)
{
    // Named by its full path: a sanitizer's loader looks the caller's
    // library path up in its own. Kept loaded for the process's life: the
    // backend's code lives in it.
    const std::string path = platform::files::ExecutableFolder() + "../lib/" + kWindowsModuleFileName;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) {
        failure = dlerror();
        return nullptr;
    }
    auto create = reinterpret_cast<WindowsModuleFactory>(dlsym(module, kWindowsModuleEntry));
    if (!create) {
        failure = dlerror();
        return nullptr;
    }
    return std::unique_ptr<Backend>(create(&about));
}

}  // namespace platform::ui
