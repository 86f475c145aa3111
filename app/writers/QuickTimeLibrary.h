#pragma once
// The loaded movie engine module: found by the search of QuickTimeLocator,
// opened, and its exports resolved.
#include "MovieEngine.h"

namespace quicktime {

class QuickTimeLibrary {
public:
    QuickTimeLibrary() = default;
    QuickTimeLibrary(const QuickTimeLibrary&) = delete;
    QuickTimeLibrary& operator=(const QuickTimeLibrary&) = delete;
    ~QuickTimeLibrary() { Free(); }

    // 0; kQTMLLibraryNotFound when neither folder of the search holds a
    // loadable module; kQTMLMissingExport when an export is missing or the
    // table is of another version (the module is freed again).
    movieengine::OSErr Load();
    void Free();

    const movieengine::Operations* operations = nullptr;
    movieengine::InitializeFunction initialize = nullptr;
    movieengine::TerminateFunction terminate = nullptr;

private:
    bool Resolve();

    void* module = nullptr;
};

}  // namespace quicktime
