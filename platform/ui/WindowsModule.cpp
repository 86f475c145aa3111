#include "WindowsModule.h"

#include "WindowsModuleEntry.h"

#include <dlfcn.h>

namespace platform::ui {

std::unique_ptr<Backend> WindowsModule::Load(const AboutContent& about, std::string& failure)
{
    // Kept loaded for the process's life: the backend's code lives in it.
    void* module = dlopen(kWindowsModuleFileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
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
