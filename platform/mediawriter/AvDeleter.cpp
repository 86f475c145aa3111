/*
 * Each overload hands the pointer to the loaded library's matching free function; the ones that
 * take a pointer's address null only the local copy.
 */
#include "AvDeleter.h"

#include "AvLibrary.h"

namespace platform::mediawriter {

void AvDeleter::operator()(AVCodecContext* context) const
{
    Av().avcodec_free_context(&context);
}

void AvDeleter::operator()(AVFormatContext* context) const
{
    // Closing first flushes and releases the output file before its context goes away.
    Av().avio_closep(&context->pb);
    Av().avformat_free_context(context);
}

void AvDeleter::operator()(AVFrame* frame) const
{
    Av().av_frame_free(&frame);
}

void AvDeleter::operator()(AVPacket* packet) const
{
    Av().av_packet_free(&packet);
}

void AvDeleter::operator()(SwsContext* context) const
{
    Av().sws_freeContext(context);
}

}  // namespace platform::mediawriter
