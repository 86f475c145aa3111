/*
 * Forwards each movie call to a table of engine entry points, read through the atomic pointer
 * bound. That pointer starts at a table whose entries all fail with kQTMLNotLoaded. InitializeQTML
 * swaps in the loaded module's table, and the last TerminateQTML swaps the fallback back before
 * the module is closed. Every table entry returns OSErr. Wrappers that return a handle, time or
 * pointer first clear an out-parameter and then turn any error into null or 0, so callers test the
 * result rather than an OSErr.
 */
#include "QuickTimeClient.h"

#include "DibSection.h"
#include "QuickTimeLibrary.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace quicktime {
namespace {

// The fallback of one entry: fails whatever it is given.
template <typename Function>
struct Fallback;

// Only entries that return OSErr match this specialisation, so BindFallback compiles only for such
// entries; the arguments are ignored.
template <typename... Arguments>
struct Fallback<OSErr (*)(Arguments...)> {
    static OSErr Call(Arguments...) { return kQTMLNotLoaded; }
};

template <typename Function>
void BindFallback(Function& entry)
{
    entry = &Fallback<Function>::Call;
}

Operations MakeFallbackTable()
{
    // The table is value-initialised and then given the current version, so it looks like any
    // table the module exports.
    Operations table{};
    table.version = kOperationsVersion;
    // Each entry that the wrappers in this file call is bound here.
    BindFallback(table.EnterMovies);
    BindFallback(table.ExitMovies);
    BindFallback(table.NewGWorldFromHBITMAP);
    BindFallback(table.DisposeGWorld);
    BindFallback(table.GetGWorld);
    BindFallback(table.SetGWorld);
    BindFallback(table.GetGWorldPixMap);
    BindFallback(table.FSMakeFSSpec);
    BindFallback(table.CreateMovieFile);
    BindFallback(table.CloseMovieFile);
    BindFallback(table.DisposeMovie);
    BindFallback(table.NewMovieTrack);
    BindFallback(table.NewTrackMedia);
    BindFallback(table.GetMaxCompressionSize);
    BindFallback(table.NewHandle);
    BindFallback(table.DisposeHandle);
    BindFallback(table.MoveHHi);
    BindFallback(table.HLock);
    BindFallback(table.BeginMediaEdits);
    BindFallback(table.EndMediaEdits);
    BindFallback(table.CompressImage);
    BindFallback(table.AddMediaSample);
    BindFallback(table.GetMediaDuration);
    BindFallback(table.InsertMediaIntoTrack);
    BindFallback(table.AddMovieResource);
    return table;
}

// bound points here from the start, so any call made before a load fails with kQTMLNotLoaded.
const Operations fallbackTable = MakeFallbackTable();

// The per-process lock of loading, unloading and the count (the original
// platform names it "QTMLInitTermMutex" followed by the process id, which
// makes a named mutex private to the process, as this one is).
std::mutex initTermMutex;
// Counts the InitializeQTML calls not yet undone; guarded by initTermMutex, as library is.
int referenceCount = 0;
QuickTimeLibrary library;
// Written only under the mutex but read by Engine without it, hence atomic, with release stores
// and acquire loads.
std::atomic<const Operations*> bound{&fallbackTable};

const Operations& Engine()
{
    // Acquire pairs with the release stores, so a caller that sees the loaded table also sees the
    // engine's completed initialisation.
    return *bound.load(std::memory_order_acquire);
}

}  // namespace

OSErr InitializeQTML(int32_t flags)
{
    std::lock_guard lock(initTermMutex);
    // Nested calls only count; the flags of later calls never reach the engine.
    if (referenceCount > 0) {
        ++referenceCount;
        return noErr;
    }
    OSErr result = library.Load();
    if (result == noErr)
        result = library.initialize(flags);
    // A load or initialise failure closes the module and leaves the count at 0 and bound at the
    // fallback, so a later call tries again.
    if (result != noErr) {
        library.Free();
        return result;
    }
    // Published only after initialize succeeded, so no call reaches an uninitialised engine
    // through bound.
    bound.store(library.operations, std::memory_order_release);
    referenceCount = 1;
    return noErr;
}

void TerminateQTML()
{
    std::lock_guard lock(initTermMutex);
    // Unbalanced calls clamp the count at 0 rather than letting it go negative.
    if (referenceCount <= 0) {
        referenceCount = 0;
        return;
    }
    if (--referenceCount > 0)
        return;
    // terminate runs while the loaded table is still bound; the fallback is published before Free
    // closes the module, so later Engine reads never get a table from a closed module.
    library.terminate();
    bound.store(&fallbackTable, std::memory_order_release);
    library.Free();
}

OSErr EnterMovies()
{
    return Engine().EnterMovies();
}

void ExitMovies()
{
    Engine().ExitMovies();
}

OSErr NewGWorldFromHBITMAP(GWorldPtr* world, CTabHandle colors, GDHandle device, uint32_t flags,
                           const platform::bitmap::DibSection& bitmap, const platform::bitmap::MemoryDC& dc)
{
    const platform::bitmap::BitmapRecord record = bitmap.Record();
    BitmapDescription description{};
    description.bits = bitmap.Bits();
    description.width = record.width;
    description.height = record.height;
    description.rowBytes = record.widthBytes;
    description.bitsPerPixel = static_cast<int16_t>(record.bitsPixel);
    // bits is the bitmap's own pixel memory, and topDown tells the engine the row order.
    description.topDown = bitmap.IsTopDown() ? 1 : 0;
    *world = nullptr;
    return Engine().NewGWorldFromHBITMAP(world, colors, device, flags, &description, &dc);
}

void DisposeGWorld(GWorldPtr world)
{
    Engine().DisposeGWorld(world);
}

void GetGWorld(CGrafPtr* port, GDHandle* device)
{
    *port = nullptr;
    *device = nullptr;
    // Port and device were cleared first, so when the engine is not loaded the caller gets nulls
    // rather than stale values.
    Engine().GetGWorld(port, device);
}

void SetGWorld(CGrafPtr port, GDHandle device)
{
    Engine().SetGWorld(port, device);
}

PixMapHandle GetGWorldPixMap(GWorldPtr world)
{
    PixMapHandle pixels = nullptr;
    Engine().GetGWorldPixMap(world, &pixels);
    return pixels;
}

void c2pstrcpy(unsigned char* destination, const char* source)
{
    // "abc" gives 3 followed by the three bytes, with no terminator; a 300-character name keeps
    // 255 characters, so destination needs 256 bytes.
    const size_t length = std::min<size_t>(std::strlen(source), 255);
    destination[0] = static_cast<unsigned char>(length);
    std::memcpy(destination + 1, source, length);
}

Fixed FixRatio(int16_t numerator, int16_t denominator)
{
    // Division by zero saturates by the numerator's sign: FixRatio(5, 0) is INT32_MAX and
    // FixRatio(-5, 0) is INT32_MIN.
    if (denominator == 0)
        return numerator < 0 ? INT32_MIN : INT32_MAX;
    // Computed in 64 bits and truncated toward zero: FixRatio(1, 2) is 32768 and FixRatio(-1, 3)
    // is -21845.
    return static_cast<Fixed>((static_cast<int64_t>(numerator) << 16) / denominator);
}

OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, const unsigned char* fileName, FSSpec* fileSpec)
{
    return Engine().FSMakeFSSpec(vRefNum, dirID, fileName, fileSpec);
}

OSErr CreateMovieFile(const FSSpec* fileSpec, OSType creator, int16_t scriptTag, int32_t createMovieFileFlags,
                      int16_t* resRefNum, Movie* newMovie)
{
    *resRefNum = 0;
    *newMovie = nullptr;
    return Engine().CreateMovieFile(fileSpec, creator, scriptTag, createMovieFileFlags, resRefNum, newMovie);
}

OSErr CloseMovieFile(int16_t resRefNum)
{
    return Engine().CloseMovieFile(resRefNum);
}

void DisposeMovie(Movie movie)
{
    Engine().DisposeMovie(movie);
}

OSErr AddMovieResource(Movie movie, int16_t resRefNum, int16_t* resId, const unsigned char* resName)
{
    return Engine().AddMovieResource(movie, resRefNum, resId, resName);
}

Track NewMovieTrack(Movie movie, Fixed width, Fixed height, int16_t trackVolume)
{
    Track track = nullptr;
    // Any error, kQTMLNotLoaded included, gives a null track.
    return Engine().NewMovieTrack(movie, width, height, trackVolume, &track) == noErr ? track : nullptr;
}

Media NewTrackMedia(Track track, OSType mediaType, TimeScale timeScale, Handle dataRef, OSType dataRefType)
{
    Media media = nullptr;
    return Engine().NewTrackMedia(track, mediaType, timeScale, dataRef, dataRefType, &media) == noErr ? media
                                                                                                      : nullptr;
}

OSErr BeginMediaEdits(Media media)
{
    return Engine().BeginMediaEdits(media);
}

OSErr EndMediaEdits(Media media)
{
    return Engine().EndMediaEdits(media);
}

OSErr AddMediaSample(Media media, Handle dataIn, int32_t inOffset, uint32_t size, TimeValue durationPerSample,
                     SampleDescriptionHandle sampleDescription, int32_t numberOfSamples, int16_t sampleFlags,
                     TimeValue* sampleTime)
{
    return Engine().AddMediaSample(media, dataIn, inOffset, size, durationPerSample, sampleDescription,
                                   numberOfSamples, sampleFlags, sampleTime);
}

TimeValue GetMediaDuration(Media media)
{
    TimeValue duration = 0;
    // Any error gives 0, so CompleteMovie then inserts an empty range.
    return Engine().GetMediaDuration(media, &duration) == noErr ? duration : 0;
}

OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime, TimeValue mediaDuration,
                           Fixed mediaRate)
{
    return Engine().InsertMediaIntoTrack(track, trackStart, mediaTime, mediaDuration, mediaRate);
}

OSErr GetMaxCompressionSize(PixMapHandle src, const Rect* srcRect, int16_t colorDepth, CodecQ quality,
                            CodecType cType, CompressorComponent codec, int32_t* size)
{
    return Engine().GetMaxCompressionSize(src, srcRect, colorDepth, quality, cType, codec, size);
}

OSErr CompressImage(PixMapHandle src, const Rect* srcRect, CodecQ quality, CodecType cType,
                    ImageDescriptionHandle desc, Ptr data)
{
    return Engine().CompressImage(src, srcRect, quality, cType, desc, data);
}

Handle NewHandle(int32_t byteCount)
{
    Handle handle = nullptr;
    // Any error gives null, which Begin treats as an allocation failure.
    return Engine().NewHandle(byteCount, &handle) == noErr ? handle : nullptr;
}

void DisposeHandle(Handle handle)
{
    Engine().DisposeHandle(handle);
}

void MoveHHi(Handle handle)
{
    Engine().MoveHHi(handle);
}

void HLock(Handle handle)
{
    Engine().HLock(handle);
}

}  // namespace quicktime
