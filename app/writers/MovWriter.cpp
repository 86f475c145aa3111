/*
 * Drives one movie through three states, Idle, Created and Writing, and WriteFrame dispatches
 * through a member-function table indexed by the state. Create wraps the frame bitmap in an
 * offscreen world and opens the file, track and media. The first WriteFrame runs Begin, which
 * sizes and locks one compression buffer, and each later frame goes through AddFrame. All frames
 * share that one buffer, so a waiting sample must be added before the next compression overwrites
 * it. Fail and Finish both end in CleanUp, and file errors are kept apart in fileError so that
 * Finish can report them.
 */
#include "MovWriter.h"

#include "DibSection.h"
#include "UserInterface.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace quicktime;

namespace {

// Every text this writer shows.
constexpr const char* kCaption = "Strobix";
constexpr const char* kInstallQuickTime =
    "To use Strobix, you need to install the following program(s):    \r\n    - QuickTime Player";
constexpr const char* kCannotCreateMovie = "Could not create movie from the image file(s)!";
constexpr const char* kCannotCreateMovieFile = "Could not create movie file!";
constexpr const char* kCannotCreateTrack = "Unable to create movie track!";
constexpr const char* kCannotCreateMedia = "Could not create track media!";
constexpr const char* kCannotSizeCompression = "Could not determine compression size!";
constexpr const char* kCannotAllocateMemory = "Could not allocate memory!";
constexpr const char* kCannotAllocateHandle = "Could not allocate handle!";
constexpr const char* kCannotStartMediaEdits = "Could not start media-editing session!";

constexpr OSType kCreator = FourCC('T', 'V', 'O', 'D');
// The longest name a length-prefixed movie name holds.
constexpr size_t kMaxMovieName = 255;

int16_t ClampToCoordinate(int value)
{
    // Values up to 32767 pass unchanged; anything larger is capped so it does not wrap negative,
    // e.g. 40000 becomes 32767.
    return static_cast<int16_t>(std::min<int>(value, INT16_MAX));
}

}  // namespace

MovWriter::MovWriter()
{
    // On a nonzero result holdsQuickTime stays false, so Finish later releases nothing.
    if (InitializeQTML(0) != noErr) {
        TerminateQTML();
        platform::ui::MessageBox(kInstallQuickTime, kCaption, platform::ui::Buttons::Ok, platform::ui::Icon::Warning);
        return;
    }
    holdsQuickTime = true;
    EnterMovies();
}

MovWriter::~MovWriter()
{
    Finish();
}

MovWriter::HResult MovWriter::Create(const platform::bitmap::MemoryDC& dc, const platform::bitmap::DibSection& bitmap,
                                     const char* movieFileName)
{
    platform::bitmap::BitmapInfoHeader header;
    header.size = 40;
    header.bitCount = 0;
    bitmap.QueryHeader(header);
    // These two values size the track and the frame rectangle, and through Begin also the
    // compression buffer.
    const int width = header.width;
    const int height = header.height;

    if (NewGWorldFromHBITMAP(&offscreenWorld, nullptr, nullptr, 0, bitmap, dc) != noErr)
        return Fail(kCannotCreateMovie);
    // The caller's port is saved before switching, and CleanUp restores it only when savedPort is
    // set, so every failure from here on returns to the caller's port.
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(offscreenWorld, nullptr);

    const char* name = movieFileName ? movieFileName : "";
    FSSpec fileSpec{};
    // movieName keeps the length-prefixed name because CompleteMovie passes it again to
    // AddMovieResource.
    c2pstrcpy(movieName, name);
    FSMakeFSSpec(0, 0, movieName, &fileSpec);
    // A longer name would be cut and the movie written elsewhere.
    if (std::strlen(name) > kMaxMovieName)
        return Fail(kCannotCreateMovieFile);
    // createMovieFileDeleteCurFile replaces an existing file of that name; on failure the wrapper
    // leaves fileReference 0 and movie null, so CleanUp skips both.
    if (CreateMovieFile(&fileSpec, kCreator, smCurrentScript,
                        createMovieFileDeleteCurFile | createMovieFileDontCreateResFile, &fileReference,
                        &movie) != noErr)
        return Fail(kCannotCreateMovieFile);

    // Track size is given in 16.16 fixed point: a 640 by 480 bitmap gives 640 << 16 and 480 << 16.
    track = NewMovieTrack(movie, FixRatio(static_cast<int16_t>(width), 1), FixRatio(static_cast<int16_t>(height), 1), 0);
    if (!track)
        return Fail(kCannotCreateTrack);
    frameRect = Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    // Media time counts timeScale units per second, so the default sampleDuration 25 at 600 lasts
    // 1/24 s.
    media = NewTrackMedia(track, VideoMediaType, timeScale, nullptr, 0);
    if (!media)
        return Fail(kCannotCreateMedia);
    // No buffers exist yet; state Created makes the first WriteFrame run Begin.
    state = Created;
    return 0;
}

MovWriter::HResult MovWriter::WriteFrame(TimeValue* time)
{
    // state indexes operations directly (0 fails, 1 runs Begin, 2 runs AddFrame), so it must stay
    // within 0 to 2.
    return (this->*operations[state])(time);
}

MovWriter::HResult MovWriter::WriteWhileIdle(TimeValue*)
{
    return E_FAIL;
}

MovWriter::HResult MovWriter::Begin(TimeValue* time)
{
    // The buffer is sized for the larger of the frame and the screen; frames
    // are still compressed from the frame rectangle.
    const platform::ui::ScreenSize screen = platform::ui::PrimaryScreen();
    // e.g. a 640 by 480 frame on a 1920 by 1080 screen gives a 1920 by 1080 buffer rectangle; a
    // larger frame keeps its own size.
    Rect bufferRect = frameRect;
    bufferRect.right = std::max(bufferRect.right, ClampToCoordinate(screen.width));
    bufferRect.bottom = std::max(bufferRect.bottom, ClampToCoordinate(screen.height));

    int32_t maxSize = 0;
    if (GetMaxCompressionSize(GetGWorldPixMap(offscreenWorld), &bufferRect, 0, quality, codecType, compressor,
                              &maxSize) != noErr)
        return Fail(kCannotSizeCompression);
    compressedData = NewHandle(maxSize);
    if (!compressedData)
        return Fail(kCannotAllocateMemory);
    // Moved high and locked so that the raw pointer cached next stays valid for every
    // CompressImage until CleanUp disposes the handle.
    MoveHHi(compressedData);
    HLock(compressedData);
    compressedDataPointer = *compressedData;
    // CompressImage fills this handle; its dataSize then gives each sample's byte count.
    imageDescription = reinterpret_cast<ImageDescriptionHandle>(NewHandle(4));
    if (!imageDescription)
        return Fail(kCannotAllocateHandle);
    const OSErr started = BeginMediaEdits(media);
    if (started != noErr) {
        // Passed through FileOk so that a file error behind the refusal is kept for FileFailed.
        FileOk(started);
        return Fail(kCannotStartMediaEdits);
    }
    // Writing is set before the first frame, so even when that frame fails, Finish still completes
    // the movie.
    state = Writing;
    return AddFrame(time);
}

MovWriter::HResult MovWriter::AddFrame(TimeValue* time)
{
    // The movie refuses samples that last no time; a held frame's sample
    // would be refused only when the next frame comes.
    if (sampleDuration <= 0 || !AddPendingSample())
        return E_FAIL;
    // This runs only after the waiting sample was added, because the compression writes into the
    // very buffer that sample's data still occupies.
    if (CompressImage(GetGWorldPixMap(offscreenWorld), &frameRect, quality, codecType, imageDescription,
                      compressedDataPointer) != noErr)
        return E_FAIL;
    pendingSize = static_cast<uint32_t>((*imageDescription)->dataSize);
    pendingDuration = sampleDuration;
    samplePending = true;
    // time gets the sum of all durations added so far: with duration 25, the third frame starts at
    // 50.
    if (time)
        *time = nextSampleTime;
    if (holdFrames)
        return 0;
    return AddPendingSample() ? 0 : E_FAIL;
}

MovWriter::HResult MovWriter::HoldFrame()
{
    // Only a waiting sample can be lengthened, and one waits here only when holdFrames is set; the
    // sum must fit, e.g. pending 25 plus 25 gives 50.
    if (state != Writing || !samplePending || pendingDuration > INT32_MAX - sampleDuration)
        return E_FAIL;
    pendingDuration += sampleDuration;
    return 0;
}

bool MovWriter::AddPendingSample()
{
    if (!samplePending)
        return true;
    // Cleared before the add, so a refused sample is dropped rather than retried, and its duration
    // never reaches nextSampleTime.
    samplePending = false;
    if (!FileOk(AddMediaSample(media, compressedData, 0, pendingSize, pendingDuration,
                               reinterpret_cast<SampleDescriptionHandle>(imageDescription), 1, 0, nullptr)))
        return false;
    nextSampleTime += pendingDuration;
    return true;
}

MovWriter::HResult MovWriter::Finish()
{
    // A writer that is only Created has no samples or media edits, so it is released without being
    // completed.
    if (state == Writing)
        CompleteMovie();
    state = Idle;
    CleanUp();
    // Release is tied to holdsQuickTime, so the destructor's Finish after an explicit one does not
    // undo InitializeQTML twice.
    if (holdsQuickTime) {
        holdsQuickTime = false;
        ExitMovies();
        TerminateQTML();
    }
    // fileError survives CleanUp, so a failure from any earlier frame, from completing or from
    // closing is reported here.
    return FileFailed() ? E_FAIL : 0;
}

int MovWriter::SystemError() const
{
    const int error = ToSystemError(fileError);
    return error ? error : EIO;
}

// A file error is one the engine reports for the file itself; the others
// (a refused sample, an injected fault) leave the file as it was.
bool MovWriter::FileOk(OSErr error)
{
    if (error == noErr)
        return true;
    // Errors with a system reason, as well as movieWriteErr, count as file failures, and only the
    // first of them is kept.
    const bool fileFailure = ToSystemError(error) != 0 || error == movieWriteErr;
    if (fileFailure && fileError == noErr)
        fileError = error;
    return false;
}

// Adds the frame that waits, lays the whole media into the track from time 0
// and writes the movie into the file; a failure to write it makes the movie
// fail.
void MovWriter::CompleteMovie()
{
    AddPendingSample();
    EndMediaEdits(media);
    if (track)
        InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), fixed1);
    if (movie) {
        int16_t resourceId = movieInDataForkResID;
        // movieInDataForkResID stores the movie in the file's data fork, since the file was
        // created without a resource fork.
        FileOk(AddMovieResource(movie, fileReference, &resourceId, movieName));
    }
}

MovWriter::HResult MovWriter::Fail(const char* message)
{
    // Everything opened is released before the message box, and every failure in Create and Begin
    // ends here.
    CleanUp();
    platform::ui::MessageBox(message, kCaption, platform::ui::Buttons::Ok, platform::ui::Icon::Error);
    return E_FAIL;
}

void MovWriter::CleanUp()
{
    // Each release nulls its field, so CleanUp can safely run again, as it does when Fail is
    // followed by the destructor's Finish.
    state = Idle;
    if (imageDescription) {
        DisposeHandle(reinterpret_cast<Handle>(imageDescription));
        imageDescription = nullptr;
    }
    if (compressedData) {
        DisposeHandle(compressedData);
        compressedData = nullptr;
        compressedDataPointer = nullptr;
    }
    // The file is closed before the movie is disposed, and any close error is kept through FileOk.
    if (fileReference) {
        FileOk(CloseMovieFile(fileReference));
        fileReference = 0;
    }
    if (movie) {
        DisposeMovie(movie);
        movie = nullptr;
        track = nullptr;  // both belonged to the movie
        media = nullptr;
    }
    // The caller's port is restored before the offscreen world is disposed, so the current port
    // never names a disposed world.
    if (savedPort) {
        SetGWorld(savedPort, savedDevice);
        savedPort = nullptr;
        savedDevice = nullptr;
    }
    if (offscreenWorld) {
        DisposeGWorld(offscreenWorld);
        offscreenWorld = nullptr;
    }
}
