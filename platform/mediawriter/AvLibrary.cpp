#include "AvLibrary.h"

#include <dlfcn.h>

#include <iterator>

namespace platform::mediawriter {
namespace {

#define STROBIX_STRING(value) #value
#define STROBIX_SONAME(library, major) "lib" library ".so." STROBIX_STRING(major)

// The libraries of the versions the program was built against, by their
// sonames; a later major version may change the structures it reads.
constexpr const char* kLibraries[] = {
    STROBIX_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), STROBIX_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    STROBIX_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR), STROBIX_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR)};

// Looks name up in each of the libraries, loading them at the first call.
void* Find(const char* name)
{
    static void* handles[std::size(kLibraries)] = {};
    for (size_t i = 0; i < std::size(kLibraries); ++i)
        if (!handles[i])
            handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
    for (void* handle : handles)
        if (void* symbol = handle ? dlsym(handle, name) : nullptr)
            return symbol;
    return nullptr;
}

}  // namespace

const AvLibrary* AvLibrary::Get()
{
    static AvLibrary library;
    static const bool loaded = library.Load();
    return loaded ? &library : nullptr;
}

bool AvLibrary::Load()
{
    bool complete = true;
#define STROBIX_AV_LOAD(name)                                          \
    name = reinterpret_cast<decltype(&::name)>(Find(#name));           \
    complete = complete && name != nullptr;
    STROBIX_AV_FUNCTIONS(STROBIX_AV_LOAD)
#undef STROBIX_AV_LOAD
    return complete;
}

}  // namespace platform::mediawriter
