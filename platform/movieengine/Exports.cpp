// The module's exported symbols: its initialisation and termination, the
// table of operations, and the hooks for tests.
#include "EngineState.h"
#include "Operations.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cstdlib>
#include <dlfcn.h>

#define MOVIE_ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

using namespace movieengine;

namespace {

// The muxer's library pulls in libraries that do not support being unloaded
// (they keep start-up allocations for the life of the process). Once loaded
// it stays loaded, with everything it depends on; this module itself still
// unloads when its last user frees it.
void KeepMuxerLoaded()
{
    Dl_info library{};
    if (dladdr(reinterpret_cast<void*>(&avformat_version), &library) && library.dli_fname)
        dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

MOVIE_ENGINE_EXPORT OSErr MovieEngineInitialize(int32_t)
{
    KeepMuxerLoaded();
    // The muxer's own log lines would reach the user's terminal; every
    // failure comes back to the caller as a result instead.
    av_log_set_level(AV_LOG_QUIET);
    if (const char* plan = std::getenv(kFaultVariable))
        Faults().Parse(plan);
    if (Faults().Fails("Initialize"))
        return faultInjectedErr;
    if (!Engine())
        StartEngine();
    return noErr;
}

MOVIE_ENGINE_EXPORT void MovieEngineTerminate()
{
    StopEngine();
}

MOVIE_ENGINE_EXPORT void MovieEngineInjectFault(const char* operation, int32_t skip, int32_t count)
{
    Faults().Set(operation ? operation : "", skip, count);
}

MOVIE_ENGINE_EXPORT int32_t MovieEngineLiveObjects()
{
    const EngineState* engine = Engine();
    if (!engine)
        return -1;
    return static_cast<int32_t>(engine->worlds.size() + engine->movies.size() + engine->handles.Count());
}

MOVIE_ENGINE_EXPORT const Operations MovieEngineOperations = {
    kOperationsVersion,
    ops::EnterMovies,
    ops::ExitMovies,
    ops::NewGWorldFromHBITMAP,
    ops::DisposeGWorld,
    ops::GetGWorld,
    ops::SetGWorld,
    ops::GetGWorldPixMap,
    ops::FSMakeFSSpec,
    ops::CreateMovieFile,
    ops::CloseMovieFile,
    ops::DisposeMovie,
    ops::NewMovieTrack,
    ops::NewTrackMedia,
    ops::GetMaxCompressionSize,
    ops::NewHandle,
    ops::DisposeHandle,
    ops::MoveHHi,
    ops::HLock,
    ops::BeginMediaEdits,
    ops::EndMediaEdits,
    ops::CompressImage,
    ops::AddMediaSample,
    ops::GetMediaDuration,
    ops::InsertMediaIntoTrack,
    ops::AddMovieResource,
};
