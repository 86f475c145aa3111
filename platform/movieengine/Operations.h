/*
 * Declares the engine's entry points in Toolbox style: each returns an OSErr, passes results back
 * through out-parameters, and takes names as length-prefixed strings. The movie calls go in a
 * fixed order: create the file, add a track, add its media, begin edits and add samples, insert
 * the media, add the movie resource, then close the file and dispose of the movie.
 */
#pragma once
// The engine's operations, one function per entry of the Operations table.
#include "MovieEngine.h"

namespace movieengine::ops {

OSErr EnterMovies();
OSErr ExitMovies();
OSErr NewGWorldFromHBITMAP(GWorldPtr* world, CTabHandle colors, GDHandle device, uint32_t flags,
                           const BitmapDescription* bitmap, const void* dc);
OSErr DisposeGWorld(GWorldPtr world);
OSErr GetGWorld(CGrafPtr* port, GDHandle* device);
OSErr SetGWorld(CGrafPtr port, GDHandle device);
OSErr GetGWorldPixMap(GWorldPtr world, PixMapHandle* pixels);
OSErr NewHandle(int32_t size, Handle* handle);
OSErr DisposeHandle(Handle handle);
OSErr MoveHHi(Handle handle);
OSErr HLock(Handle handle);
OSErr GetMaxCompressionSize(PixMapHandle src, const Rect* srcRect, int16_t colorDepth, CodecQ quality,
                            CodecType cType, CompressorComponent codec, int32_t* size);
OSErr CompressImage(PixMapHandle src, const Rect* srcRect, CodecQ quality, CodecType cType,
                    ImageDescriptionHandle desc, Ptr data);

// name is length-prefixed; vRefNum and dirID are only stored in the record.
OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, const unsigned char* name, FSSpec* fileSpec);
// creator and script are unused; in flags only createMovieFileDeleteCurFile has an effect.
OSErr CreateMovieFile(const FSSpec* fileSpec, OSType creator, int16_t script, int32_t flags, int16_t* resRefNum,
                      Movie* movie);
OSErr CloseMovieFile(int16_t resRefNum);
OSErr DisposeMovie(Movie movie);
OSErr NewMovieTrack(Movie movie, Fixed width, Fixed height, int16_t volume, Track* track);
OSErr NewTrackMedia(Track track, OSType mediaType, TimeScale scale, Handle dataRef, OSType dataRefType,
                    Media* media);
OSErr BeginMediaEdits(Media media);
OSErr EndMediaEdits(Media media);
// sampleFlags is ignored, and every sample is written as a key frame.
OSErr AddMediaSample(Media media, Handle dataIn, int32_t inOffset, uint32_t size, TimeValue duration,
                     SampleDescriptionHandle description, int32_t numberOfSamples, int16_t sampleFlags,
                     TimeValue* sampleTime);
OSErr GetMediaDuration(Media media, TimeValue* duration);
OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime, TimeValue mediaDuration,
                           Fixed mediaRate);
// resName is ignored; *resId must already hold movieInDataForkResID.
OSErr AddMovieResource(Movie movie, int16_t resRefNum, int16_t* resId, const unsigned char* resName);

}  // namespace movieengine::ops
