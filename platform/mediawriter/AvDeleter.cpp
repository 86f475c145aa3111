#include "AvDeleter.h"

#include "AvLibrary.h"

namespace platform::mediawriter {

void AvDeleter::operator()(AVCodecContext* context) const
{
    AvLibrary::Get()->avcodec_free_context(&context);
}

void AvDeleter::operator()(AVFormatContext* context) const
{
    AvLibrary::Get()->avio_closep(&context->pb);
    AvLibrary::Get()->avformat_free_context(context);
}

void AvDeleter::operator()(AVFrame* frame) const
{
    AvLibrary::Get()->av_frame_free(&frame);
}

void AvDeleter::operator()(AVPacket* packet) const
{
    AvLibrary::Get()->av_packet_free(&packet);
}

void AvDeleter::operator()(SwsContext* context) const
{
    AvLibrary::Get()->sws_freeContext(context);
}

}  // namespace platform::mediawriter
