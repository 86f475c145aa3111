#pragma once
// The state of an initialised engine: every object it handed out, so that
// each operation checks what it is given and termination releases whatever
// a caller left behind.
#include "FaultPlan.h"
#include "HandleTable.h"
#include "JpegCompressor.h"
#include "MovieEngine.h"
#include "MovieFile.h"

#include <memory>
#include <string_view>
#include <unordered_map>

namespace movieengine {

// Time scale of every movie (units per second).
constexpr TimeScale kMovieTimeScale = 600;

struct PixMapRecord {
    BitmapDescription bitmap{};
};

struct GWorldRecord {
    PixMapRecord pixMap;
};

struct MediaRecord {
    TrackRecord* track = nullptr;
    TimeScale scale = 0;
    bool editing = false;
    TimeValue duration = 0;  // sum of the durations of the samples added
};

struct TrackRecord {
    MovieRecord* movie = nullptr;
    int width = 0;
    int height = 0;
    std::unique_ptr<MediaRecord> media;
};

struct MovieRecord {
    std::unique_ptr<MovieFile> file;
    int16_t refNum = 0;  // 0 once the file is closed
    std::unique_ptr<TrackRecord> track;  // the engine makes movies of one video track
};

struct EngineState {
    HandleTable handles;
    JpegCompressor compressor;
    GWorldRecord screen;  // the port current before any world is set
    CGrafPtr currentPort = &screen;
    GDHandle currentDevice = nullptr;
    int moviesEntered = 0;
    int16_t lastRefNum = 0;
    std::unordered_map<GWorldPtr, std::unique_ptr<GWorldRecord>> worlds;
    std::unordered_map<Movie, std::unique_ptr<MovieRecord>> movies;

    // Null when the object is not a live one of this engine.
    GWorldRecord* FindWorld(GWorldPtr world) const;
    GWorldRecord* FindWorldOf(PixMapHandle pixels) const;
    MovieRecord* FindMovie(Movie movie) const;
    TrackRecord* FindTrack(Track track) const;
    MediaRecord* FindMedia(Media media) const;
    MovieRecord* FindOpenFile(int16_t refNum) const;
    int16_t NextRefNum();
};

// The engine's state; null outside MovieEngineInitialize .. Terminate.
EngineState* Engine();
void StartEngine();
void StopEngine();

// The fault plan, kept across initialisations so that a test can set it
// before the library starts.
FaultPlan& Faults();

// Start of every operation: the engine when it is running and the call is
// not made to fail, else null with the error to return.
EngineState* Enter(std::string_view operation, OSErr& error);
// Start of an operation that releases something: the engine whenever it is
// running, so that a planned fault changes the result but never leaks.
EngineState* EnterRelease(std::string_view operation, OSErr& error);

}  // namespace movieengine
