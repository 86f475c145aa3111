#pragma once
// The signatures of the library's entry points, for the programs that load
// it and look them up by name.
#include "ComTypes.h"

namespace seqmenu {

using DllRegisterServerFn = platform::objects::HRESULT (*)();
using DllUnregisterServerFn = platform::objects::HRESULT (*)();
using DllGetClassObjectFn = platform::objects::HRESULT (*)(const platform::objects::CLSID&,
                                                           const platform::objects::IID&, void**);
using DllCanUnloadNowFn = platform::objects::HRESULT (*)();

inline constexpr const char* kLibraryName = "libseqmenu.so";

}  // namespace seqmenu
