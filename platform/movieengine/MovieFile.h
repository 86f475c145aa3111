#pragma once
// One movie file on disk, written by libavformat's mov muxer: one video track
// of Photo-JPEG samples. The file exists from Create on; its header is
// written when the track starts, and the movie (the moov atom) only by
// WriteMovie, so a file closed before that holds no playable movie.
#include "MovieEngine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVStream;

namespace movieengine {

class MovieFile {
public:
    // Creates the file exclusively, never following a symbolic link. With
    // replace, an existing file of that name is removed first; without it,
    // an existing file is an error (dupFNErr).
    static std::unique_ptr<MovieFile> Create(const std::string& path, bool replace, OSErr& error);

    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;
    ~MovieFile();

    bool IsOpen() const { return fd >= 0; }
    bool Started() const { return headerWritten; }
    bool Finished() const { return trailerWritten; }

    // Declares the video track and writes the file's header. trackScale is
    // the track's time scale, movieScale the movie's.
    OSErr Start(int width, int height, TimeScale trackScale, TimeScale movieScale);
    // Appends one key-frame sample at time (in track units).
    OSErr WriteSample(const char* data, uint32_t size, TimeValue time, TimeValue duration);
    // Writes the movie that makes the file playable.
    OSErr WriteMovie();
    // Flushes and closes the file; the muxer's state lives on until
    // destruction.
    OSErr Close();

private:
    MovieFile() = default;
    static int WritePacket(void* opaque, uint8_t* data, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);
    // Keeps the first system error of the file for the caller's result and
    // hands the muxer its error code.
    int SystemFailure(int error);
    // The result of a write the muxer refused: the file's system error, or
    // movieWriteErr when the muxer refused on its own.
    OSErr WriteError() const;

    int fd = -1;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    TimeScale trackScale = 0;
    int systemError = 0;
    bool headerWritten = false;
    bool trailerWritten = false;
};

}  // namespace movieengine
