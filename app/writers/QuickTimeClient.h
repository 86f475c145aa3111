#pragma once
// QuickTime client layer: the movie API as the QuickTime writer calls it.
// Every entry point forwards its arguments to the movie engine module that
// InitializeQTML loads at run time (the program never links it). Until the
// module is loaded, and again after the last TerminateQTML, the entry points
// are bound to a fallback that fails every call with kQTMLNotLoaded.
#include "MovieEngine.h"

#include <cstdint>

namespace platform::bitmap {
class DibSection;
class MemoryDC;
}  // namespace platform::bitmap

namespace quicktime {

using namespace movieengine;

// Results of loading the engine.
constexpr OSErr kQTMLLibraryNotFound = -2093;  // no loadable "QuickTime.qts" in the folders searched
constexpr OSErr kQTMLMissingExport = -2094;    // the module lacks an export or has another table version
constexpr OSErr kQTMLNotLoaded = -2095;        // any call while the engine is not loaded

// Loads the engine at the first call (the search is in QuickTimeLocator) and
// runs its initialisation with flags; later calls only count. Loading,
// unloading and the count are serialised by one per-process mutex.
OSErr InitializeQTML(int32_t flags);
// Undoes one InitializeQTML; the last one terminates and unloads the engine.
// A count that is not positive stays 0.
void TerminateQTML();

OSErr EnterMovies();
void ExitMovies();

// An offscreen world over the bitmap's own pixels: nothing is copied, so
// the world sees whatever the bitmap holds at each compression.
OSErr NewGWorldFromHBITMAP(GWorldPtr* world, CTabHandle colors, GDHandle device, uint32_t flags,
                           const platform::bitmap::DibSection& bitmap, const platform::bitmap::MemoryDC& dc);
void DisposeGWorld(GWorldPtr world);
void GetGWorld(CGrafPtr* port, GDHandle* device);
void SetGWorld(CGrafPtr port, GDHandle device);
PixMapHandle GetGWorldPixMap(GWorldPtr world);

// Length-prefixed copy of a C string, cut to 255 characters.
void c2pstrcpy(unsigned char* destination, const char* source);
// numerator / denominator as a 16.16 fixed-point value.
Fixed FixRatio(int16_t numerator, int16_t denominator);
OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, const unsigned char* fileName, FSSpec* fileSpec);

OSErr CreateMovieFile(const FSSpec* fileSpec, OSType creator, int16_t scriptTag, int32_t createMovieFileFlags,
                      int16_t* resRefNum, Movie* newMovie);
OSErr CloseMovieFile(int16_t resRefNum);
void DisposeMovie(Movie movie);
OSErr AddMovieResource(Movie movie, int16_t resRefNum, int16_t* resId, const unsigned char* resName);

// Null on failure.
Track NewMovieTrack(Movie movie, Fixed width, Fixed height, int16_t trackVolume);
Media NewTrackMedia(Track track, OSType mediaType, TimeScale timeScale, Handle dataRef, OSType dataRefType);
OSErr BeginMediaEdits(Media media);
OSErr EndMediaEdits(Media media);
OSErr AddMediaSample(Media media, Handle dataIn, int32_t inOffset, uint32_t size, TimeValue durationPerSample,
                     SampleDescriptionHandle sampleDescription, int32_t numberOfSamples, int16_t sampleFlags,
                     TimeValue* sampleTime);
// 0 on failure.
TimeValue GetMediaDuration(Media media);
OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime, TimeValue mediaDuration,
                           Fixed mediaRate);

OSErr GetMaxCompressionSize(PixMapHandle src, const Rect* srcRect, int16_t colorDepth, CodecQ quality,
                            CodecType cType, CompressorComponent codec, int32_t* size);
OSErr CompressImage(PixMapHandle src, const Rect* srcRect, CodecQ quality, CodecType cType,
                    ImageDescriptionHandle desc, Ptr data);

// Null on failure.
Handle NewHandle(int32_t byteCount);
void DisposeHandle(Handle handle);
void MoveHHi(Handle handle);
void HLock(Handle handle);

}  // namespace quicktime
