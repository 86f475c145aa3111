#pragma once
// The codec library functions the encoder calls, looked up when the first
// Windows Media file is made. Linking them would load the codec libraries and
// their hundred dependencies at every start of the program, also when it only
// lists frames or makes a QuickTime movie.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

namespace platform::mediawriter {

// Each entry: the function's name; the members below carry the very names
// and types of the library's declarations.
#define STROBIX_AV_FUNCTIONS(X)                                                                                \
    X(av_frame_alloc) X(av_frame_free) X(av_frame_get_buffer) X(av_frame_make_writable) X(av_log_set_level)    \
    X(av_packet_alloc) X(av_packet_free) X(av_packet_move_ref) X(av_packet_unref) X(av_reduce) X(av_rescale_q) \
    X(av_write_frame) X(av_write_trailer) X(avcodec_alloc_context3) X(avcodec_find_encoder)                    \
    X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_from_context) X(avcodec_receive_packet)      \
    X(avcodec_send_frame) X(avformat_alloc_output_context2) X(avformat_free_context) X(avformat_new_stream)    \
    X(avformat_write_header) X(avio_closep) X(avio_open) X(sws_freeContext) X(sws_getContext) X(sws_scale)

class AvLibrary {
public:
    // The functions, loaded once; null when a library or a function is
    // missing.
    static const AvLibrary* Get();

#define STROBIX_AV_MEMBER(name) decltype(&::name) name = nullptr;
    STROBIX_AV_FUNCTIONS(STROBIX_AV_MEMBER)
#undef STROBIX_AV_MEMBER

private:
    bool Load();
};

// The loaded functions, for code that runs once AvLibrary::Get() has
// succeeded.
inline const AvLibrary& Av()
{
    return *AvLibrary::Get();
}

}  // namespace platform::mediawriter
