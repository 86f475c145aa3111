/*
 * Wraps a file descriptor in a custom libavformat I/O context, so the mov muxer writes straight to
 * a newly created file through WritePacket and Seek. Create opens the file and builds both
 * contexts. Start adds the one MJPEG stream and writes the header, WriteSample hands each sample
 * to av_write_frame, WriteMovie writes the trailer, and Close flushes and closes the descriptor.
 * The callbacks record the first errno in systemError through SystemFailure, so WriteError can
 * turn a muxer failure back into the file system's error. The headerWritten and trailerWritten
 * flags hold the calls to that order.
 */
#include "MovieFile.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace movieengine {
namespace {

// Size of the I/O context's buffer, 65536 bytes; Create allocates it with av_malloc and Close
// frees it.
constexpr int kIoBufferSize = 1 << 16;


}  // namespace

std::unique_ptr<MovieFile> MovieFile::Create(const std::string& path, bool replace, OSErr& error)
{
    error = noErr;
    // With replace, a file that is already missing (ENOENT) is fine; any other unlink failure
    // stops here, before any file is made.
    if (replace && unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = FromSystemError(errno);
        return nullptr;
    }
    std::unique_ptr<MovieFile> file(new MovieFile);
    // From here the MovieFile owns the descriptor, so resetting file on any later failure runs the
    // destructor, which closes it.
    file->fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file->fd < 0) {
        error = FromSystemError(errno);
        return nullptr;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (buffer)
        file->io = avio_alloc_context(buffer, kIoBufferSize, 1, file.get(), nullptr, &MovieFile::WritePacket,
                                      &MovieFile::Seek);
    // When the buffer or the context cannot be allocated, no context owns the buffer, so it is
    // freed here; the test below then reports memFullErr.
    if (!file->io)
        av_free(buffer);
    else
        file->io->direct = 1;  // samples go to the file without passing through the buffer
    if (!file->io || avformat_alloc_output_context2(&file->format, nullptr, "mov", nullptr) < 0) {
        error = memFullErr;
        file.reset();
        // The file object is destroyed first, which closes the descriptor, and only then is the
        // half-made file removed.
        unlink(path.c_str());
        return nullptr;
    }
    // Close sets pb back to null after freeing io, so format never keeps a pointer to the freed
    // context.
    file->format->pb = file->io;
    return file;
}

MovieFile::~MovieFile()
{
    // Close frees the I/O context and closes the descriptor if still open; on a file already
    // closed it only returns fnOpnErr, which is dropped here.
    Close();
    av_packet_free(&packet);
    avformat_free_context(format);
}

int MovieFile::WritePacket(void* opaque, uint8_t* data, int size)
{
    auto* file = static_cast<MovieFile*>(opaque);
    int written = 0;
    // write may take fewer bytes than asked, so this loops until all size bytes are out; EINTR
    // retries, and any other error returns a negative AVERROR code.
    while (written < size) {
        ssize_t n = write(file->fd, data + written, static_cast<size_t>(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return file->SystemFailure(errno);
        written += static_cast<int>(n);
    }
    return size;
}

int64_t MovieFile::Seek(void* opaque, int64_t offset, int whence)
{
    auto* file = static_cast<MovieFile*>(opaque);
    // AVSEEK_SIZE asks for the file's size rather than a move, and fstat gives it without touching
    // the offset.
    if (whence & AVSEEK_SIZE) {
        struct stat status {};
        return fstat(file->fd, &status) == 0 ? status.st_size : file->SystemFailure(errno);
    }
    // AVSEEK_FORCE is only a hint bit for the muxer, so it is masked off before lseek gets whence.
    off_t position = lseek(file->fd, offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? file->SystemFailure(errno) : position;
}

int MovieFile::SystemFailure(int error)
{
    // Only the first error is kept, so a later failure that follows from it cannot hide the cause.
    if (systemError == 0)
        systemError = error;
    return AVERROR(error);
}

OSErr MovieFile::WriteError() const
{
    // systemError of 0 means no callback failed, so the muxer refused for a reason of its own.
    return systemError ? FromSystemError(systemError) : movieWriteErr;
}

OSErr MovieFile::Start(int width, int height, TimeScale scale, TimeScale movieScale)
{
    if (!IsOpen())
        return fnOpnErr;
    if (headerWritten)
        return noErr;
    stream = avformat_new_stream(format, nullptr);
    // The packet is allocated once here and reused by every WriteSample; the destructor frees it.
    packet = av_packet_alloc();
    if (!stream || !packet)
        return memFullErr;
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    parameters->codec_id = AV_CODEC_ID_MJPEG;
    parameters->codec_tag = MKTAG('j', 'p', 'e', 'g');
    parameters->width = width;
    parameters->height = height;
    parameters->bits_per_coded_sample = 24;
    // Example: scale 600 gives a time base of 1/600, so a sample time of 1200 is two seconds.
    stream->time_base = AVRational{1, scale};
    trackScale = scale;

    // The muxer takes the track's time scale from this option only; the
    // stream's time base is what it settles on in the header.
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "video_track_timescale", scale, 0);
    av_dict_set_int(&options, "movie_timescale", movieScale, 0);
    const int result = avformat_write_header(format, &options);
    av_dict_free(&options);
    // headerWritten stays false on failure, so WriteSample keeps refusing with fnOpnErr.
    if (result < 0)
        return WriteError();
    headerWritten = true;
    return noErr;
}

OSErr MovieFile::WriteSample(const char* data, uint32_t size, TimeValue time, TimeValue duration)
{
    if (!IsOpen() || !headerWritten || trailerWritten)
        return fnOpnErr;
    // The packet borrows the caller's bytes: the muxer writes them out at
    // once and keeps no reference.
    packet->data = reinterpret_cast<uint8_t*>(const_cast<char*>(data));
    packet->size = static_cast<int>(size);
    packet->stream_index = stream->index;
    packet->pts = time;
    packet->dts = time;
    packet->duration = duration;
    packet->flags = AV_PKT_FLAG_KEY;
    // Converts from 1/trackScale to whatever time base the header left on the stream; when the two
    // match, the times pass unchanged.
    av_packet_rescale_ts(packet, AVRational{1, trackScale}, stream->time_base);
    const int result = av_write_frame(format, packet);
    // Resets the reused packet's fields, so it holds no pointer to the caller's bytes once this
    // returns.
    av_packet_unref(packet);
    return result < 0 ? WriteError() : noErr;
}

OSErr MovieFile::WriteMovie()
{
    if (!IsOpen() || !headerWritten || trailerWritten)
        return fnOpnErr;
    // Set before the call, so a failed trailer is never tried again: a second WriteMovie returns
    // fnOpnErr.
    trailerWritten = true;
    return av_write_trailer(format) < 0 ? WriteError() : noErr;
}

OSErr MovieFile::Close()
{
    if (!IsOpen())
        return fnOpnErr;
    OSErr result = noErr;
    if (io) {
        // Pushes any buffered bytes through WritePacket while the descriptor is still open;
        // io->error then shows a failure from this flush or an earlier write.
        avio_flush(io);
        result = io->error < 0 ? WriteError() : noErr;
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
    if (format)
        format->pb = nullptr;
    // A file system that writes on close reports a full disk only here.
    if (close(fd) != 0 && result == noErr)
        result = FromSystemError(errno);
    // fd of -1 makes IsOpen false, so a second Close, and the one in the destructor, return
    // fnOpnErr without closing again.
    fd = -1;
    return result;
}

}  // namespace movieengine
