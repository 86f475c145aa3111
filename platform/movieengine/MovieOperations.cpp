// Movie files, the movie's one video track, its media and samples.
#include "EngineState.h"
#include "Operations.h"

#include <climits>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace movieengine::ops {
namespace {

// Names are length-prefixed: byte 0 is the count and the bytes after it are the path. Example: the
// bytes 3 'a' 'b' 'c' give "abc".
std::string PathOf(const unsigned char* name)
{
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The largest side the JPEG samples take.
constexpr int kMaxSide = 65500;

int FixedToSide(Fixed value)
{
    return value >> 16;
}

bool ValidSide(int side)
{
    return side > 0 && side <= kMaxSide;
}

// The handle must hold at least a whole ImageDescription before cType is read; a smaller handle
// fails here.
bool ValidSampleDescription(const HandleTable& handles, SampleDescriptionHandle description)
{
    const auto handle = reinterpret_cast<Handle>(description);
    if (handles.SizeOf(handle) < static_cast<int32_t>(sizeof(ImageDescription)))
        return false;
    return (*description)->cType == kJPEGCodecType;
}

// Writes the file's header for the movie's track when no media-editing
// session has done it yet.
OSErr StartFile(MovieRecord& movie)
{
    // BeginMediaEdits and AddMovieResource both call this, so whichever runs first writes the
    // header from the track's size and the media's scale.
    if (movie.file->Started())
        return noErr;
    const TrackRecord* track = movie.track.get();
    if (!track || !track->media)
        return invalidTrack;
    return movie.file->Start(track->width, track->height, track->media->scale, kMovieTimeScale);
}

}  // namespace

OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, const unsigned char* name, FSSpec* fileSpec)
{
    OSErr error;
    if (!Enter("FSMakeFSSpec", error))
        return error;
    if (!name || !fileSpec)
        return paramErr;
    fileSpec->vRefNum = vRefNum;
    fileSpec->parID = dirID;
    // Copies the length byte and the name[0] bytes after it, at most 256 bytes in all.
    std::memcpy(fileSpec->name, name, static_cast<size_t>(name[0]) + 1);
    if (name[0] == 0)
        return bdNamErr;
    struct stat status {};
    // The file record is made either way; the result only tells whether
    // the file exists already.
    return lstat(PathOf(name).c_str(), &status) == 0 ? noErr : fnfErr;
}

OSErr CreateMovieFile(const FSSpec* fileSpec, OSType, int16_t, int32_t flags, int16_t* resRefNum, Movie* movie)
{
    OSErr error;
    EngineState* engine = Enter("CreateMovieFile", error);
    if (!engine)
        return error;
    if (!fileSpec || !resRefNum || !movie)
        return paramErr;
    *resRefNum = 0;
    *movie = nullptr;
    if (fileSpec->name[0] == 0)
        return bdNamErr;
    auto record = std::make_unique<MovieRecord>();
    record->file = MovieFile::Create(PathOf(fileSpec->name), (flags & createMovieFileDeleteCurFile) != 0, error);
    if (!record->file)
        return error;
    // The Movie handed back is the record's own address, which is also its key in engine->movies.
    record->refNum = engine->NextRefNum();
    *resRefNum = record->refNum;
    *movie = record.get();
    engine->movies[record.get()] = std::move(record);
    return noErr;
}

OSErr CloseMovieFile(int16_t resRefNum)
{
    OSErr error;
    EngineState* engine = EnterRelease("CloseMovieFile", error);
    // When EnterRelease yields both an engine and an error, the file is still closed, but that
    // error is returned instead of the close result.
    MovieRecord* movie = engine ? engine->FindOpenFile(resRefNum) : nullptr;
    if (!movie)
        return error ? error : fnOpnErr;
    // refNum 0 detaches the file from the movie, and AddMovieResource then refuses it with
    // fnOpnErr; the record itself lives on until DisposeMovie.
    movie->refNum = 0;
    const OSErr closed = movie->file->Close();
    return error ? error : closed;
}

OSErr DisposeMovie(Movie movie)
{
    OSErr error;
    EngineState* engine = EnterRelease("DisposeMovie", error);
    if (!engine || !engine->FindMovie(movie))
        return error ? error : invalidMovie;
    // Erasing the entry destroys the MovieRecord and its MovieFile, whose destructor closes a file
    // that is still open.
    engine->movies.erase(movie);
    return error;
}

OSErr NewMovieTrack(Movie movie, Fixed width, Fixed height, int16_t, Track* track)
{
    OSErr error;
    EngineState* engine = Enter("NewMovieTrack", error);
    if (!engine)
        return error;
    MovieRecord* record = engine->FindMovie(movie);
    if (!record)
        return invalidMovie;
    // Each side is the integer part of its Fixed value and must lie in 1..65500.
    if (!track || !ValidSide(FixedToSide(width)) || !ValidSide(FixedToSide(height)))
        return paramErr;
    // A movie holds one track; a second NewMovieTrack fails with invalidTrack.
    if (record->track)
        return invalidTrack;
    record->track = std::make_unique<TrackRecord>();
    record->track->movie = record;
    record->track->width = FixedToSide(width);
    record->track->height = FixedToSide(height);
    *track = record->track.get();
    return noErr;
}

OSErr NewTrackMedia(Track track, OSType mediaType, TimeScale scale, Handle dataRef, OSType, Media* media)
{
    OSErr error;
    EngineState* engine = Enter("NewTrackMedia", error);
    if (!engine)
        return error;
    TrackRecord* record = engine->FindTrack(track);
    if (!record)
        return invalidTrack;
    // Samples live in the movie's own file: no other data reference.
    if (!media || mediaType != VideoMediaType || scale <= 0 || dataRef)
        return paramErr;
    // A track holds one media; a second NewTrackMedia fails with invalidMedia.
    if (record->media)
        return invalidMedia;
    record->media = std::make_unique<MediaRecord>();
    record->media->track = record;
    record->media->scale = scale;
    *media = record->media.get();
    return noErr;
}

OSErr BeginMediaEdits(Media media)
{
    OSErr error;
    EngineState* engine = Enter("BeginMediaEdits", error);
    if (!engine)
        return error;
    MediaRecord* record = engine->FindMedia(media);
    if (!record)
        return invalidMedia;
    error = StartFile(*record->track->movie);
    // editing is set only once the header is written, so after a failed BeginMediaEdits,
    // AddMediaSample refuses with noMediaEditsErr.
    record->editing = error == noErr;
    return error;
}

OSErr EndMediaEdits(Media media)
{
    OSErr error;
    EngineState* engine = Enter("EndMediaEdits", error);
    if (!engine)
        return error;
    MediaRecord* record = engine->FindMedia(media);
    if (!record)
        return invalidMedia;
    // Ending edits only stops further samples; the samples already written and the duration stay.
    record->editing = false;
    return noErr;
}

OSErr AddMediaSample(Media media, Handle dataIn, int32_t inOffset, uint32_t size, TimeValue duration,
                     SampleDescriptionHandle description, int32_t numberOfSamples, int16_t, TimeValue* sampleTime)
{
    OSErr error;
    EngineState* engine = Enter("AddMediaSample", error);
    if (!engine)
        return error;
    MediaRecord* record = engine->FindMedia(media);
    if (!record)
        return invalidMedia;
    if (!record->editing)
        return noMediaEditsErr;
    const int32_t available = engine->handles.SizeOf(dataIn);
    // A sample is one image that lasts a positive time, within the movie's
    // 32-bit time line.
    if (available < 0 || inOffset < 0 || inOffset > available || size == 0 || size > static_cast<uint32_t>(available - inOffset) ||
        duration <= 0 || duration > INT32_MAX - record->duration || numberOfSamples != 1 ||
        !ValidSampleDescription(engine->handles, description))
        return paramErr;
    // Each sample starts where the last one ended: its time is the media's duration so far, in
    // media scale units.
    error = record->track->movie->file->WriteSample(*dataIn + inOffset, size, record->duration, duration);
    if (error)
        return error;
    if (sampleTime)
        *sampleTime = record->duration;
    // The duration grows only after a successful write, so a failed sample leaves the time line as
    // it was.
    record->duration += duration;
    return noErr;
}

OSErr GetMediaDuration(Media media, TimeValue* duration)
{
    OSErr error;
    EngineState* engine = Enter("GetMediaDuration", error);
    if (!engine)
        return error;
    const MediaRecord* record = engine->FindMedia(media);
    if (!record)
        return invalidMedia;
    if (!duration)
        return paramErr;
    *duration = record->duration;
    return noErr;
}

OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime, TimeValue mediaDuration,
                           Fixed mediaRate)
{
    OSErr error;
    EngineState* engine = Enter("InsertMediaIntoTrack", error);
    if (!engine)
        return error;
    const TrackRecord* record = engine->FindTrack(track);
    if (!record || !record->media)
        return invalidTrack;
    // The file lays the whole media out from track time 0 at normal speed;
    // that is the one insertion the engine makes.
    if (trackStart != 0 || mediaTime != 0 || mediaRate != fixed1 || mediaDuration != record->media->duration)
        return badEditIndex;
    return noErr;
}

OSErr AddMovieResource(Movie movie, int16_t resRefNum, int16_t* resId, const unsigned char*)
{
    OSErr error;
    EngineState* engine = Enter("AddMovieResource", error);
    if (!engine)
        return error;
    MovieRecord* record = engine->FindMovie(movie);
    if (!record)
        return invalidMovie;
    // resRefNum must be the one this movie's file was created with and still open; 0 never
    // matches, as CloseMovieFile sets refNum to 0.
    if (resRefNum == 0 || record->refNum != resRefNum)
        return fnOpnErr;
    // Movies are kept in the file's data, as one resource.
    if (!resId || *resId != movieInDataForkResID || record->file->Finished())
        return paramErr;
    // StartFile writes the header if no edit session did, so a movie without samples still gets a
    // header and a trailer; a second call fails because Finished is then true.
    error = StartFile(*record);
    return error ? error : record->file->WriteMovie();
}

}  // namespace movieengine::ops
