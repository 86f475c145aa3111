/*
 * Holds the single running engine and the lookups each operation uses to turn a caller's opaque
 * pointer back into a live record, or null for anything this engine did not hand out. Worlds and
 * movies are found by key. Pixel maps, tracks, media and open files are found by scanning. Enter
 * and EnterRelease begin every operation, checking the engine and the fault plan, which outlives
 * any one engine.
 */
#include "EngineState.h"

namespace movieengine {
namespace {

std::unique_ptr<EngineState> engine;

}  // namespace

GWorldRecord* EngineState::FindWorld(GWorldPtr world) const
{
    auto found = worlds.find(world);
    return found == worlds.end() ? nullptr : found->second.get();
}

GWorldRecord* EngineState::FindWorldOf(PixMapHandle pixels) const
{
    // A pixel map handle is the address of a world record's pixMap member, so the scan compares
    // addresses.
    for (const auto& entry : worlds)
        if (&entry.second->pixMap == pixels)
            return entry.second.get();
    return nullptr;
}

MovieRecord* EngineState::FindMovie(Movie movie) const
{
    auto found = movies.find(movie);
    return found == movies.end() ? nullptr : found->second.get();
}

TrackRecord* EngineState::FindTrack(Track track) const
{
    for (const auto& entry : movies)
        if (track && entry.second->track.get() == track)
            return track;
    return nullptr;
}

MediaRecord* EngineState::FindMedia(Media media) const
{
    for (const auto& entry : movies)
        if (media && entry.second->track && entry.second->track->media.get() == media)
            return media;
    return nullptr;
}

MovieRecord* EngineState::FindOpenFile(int16_t refNum) const
{
    // Zero is excluded because a closed file keeps refNum 0, so it must never match.
    for (const auto& entry : movies)
        if (refNum != 0 && entry.second->refNum == refNum)
            return entry.second.get();
    return nullptr;
}

int16_t EngineState::NextRefNum()
{
    // Wraps from INT16_MAX back to 1, so 0 and negatives are never issued, and skips numbers still
    // held by an open file.
    do
        lastRefNum = static_cast<int16_t>(lastRefNum == INT16_MAX ? 1 : lastRefNum + 1);
    while (FindOpenFile(lastRefNum));
    return lastRefNum;
}

EngineState* Engine()
{
    return engine.get();
}

void StartEngine()
{
    engine = std::make_unique<EngineState>();
}

void StopEngine()
{
    engine.reset();
}

FaultPlan& Faults()
{
    static FaultPlan plan;
    return plan;
}

EngineState* Enter(std::string_view operation, OSErr& error)
{
    error = noErr;
    if (!engine) {
        error = notInitializedErr;
        return nullptr;
    }
    if (Faults().Fails(operation)) {
        error = faultInjectedErr;
        return nullptr;
    }
    return engine.get();
}

EngineState* EnterRelease(std::string_view operation, OSErr& error)
{
    // The error still reports a planned fault, but the engine is returned so the caller performs
    // the release anyway.
    Enter(operation, error);
    return engine.get();
}

}  // namespace movieengine
