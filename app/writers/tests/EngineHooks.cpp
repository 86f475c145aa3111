/*
 * Opens the built engine module from the program's library folder for a test and looks up its test
 * hooks by symbol on every call, so against a module without them Fail does nothing and
 * LiveObjects returns -2.
 */
#include "EngineHooks.h"

#include "MovieEngine.h"

#include <cstdlib>
#include <dlfcn.h>

namespace movtest {

std::string EngineHooks::LibraryFolder()
{
    const char* bin = std::getenv("STROBIX_BIN_DIR");
    // Without STROBIX_BIN_DIR the folder is relative to the working directory: "./../lib/".
    return std::string(bin ? bin : ".") + "/../lib/";
}

EngineHooks::EngineHooks()
{
    module = dlopen((LibraryFolder() + movieengine::kModuleFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
}

EngineHooks::~EngineHooks()
{
    if (!module)
        return;
    Fail(nullptr, 0, 0);
    dlclose(module);
}

void EngineHooks::Fail(const char* operation, int32_t skip, int32_t count)
{
    auto inject = reinterpret_cast<movieengine::InjectFaultFunction>(dlsym(module, movieengine::kInjectFaultExport));
    if (inject)
        inject(operation, skip, count);
}

int32_t EngineHooks::LiveObjects() const
{
    auto live = reinterpret_cast<movieengine::LiveObjectsFunction>(dlsym(module, movieengine::kLiveObjectsExport));
    return live ? live() : -2;
}

}  // namespace movtest
