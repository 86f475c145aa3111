// A module named like the movie engine that lacks its table of operations:
// what the client layer meets when a folder holds some other "QuickTime.qts".
#include "MovieEngine.h"

extern "C" __attribute__((visibility("default"))) movieengine::OSErr MovieEngineInitialize(int32_t)
{
    return movieengine::noErr;
}

extern "C" __attribute__((visibility("default"))) void MovieEngineTerminate() {}
