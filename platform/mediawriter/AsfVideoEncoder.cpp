#include "AsfVideoEncoder.h"

#include <cstdio>

#include "imaging/BgrxToYuv420.h"

#include "AvLibrary.h"

namespace platform::mediawriter {
namespace {

// The codec library; loaded before the first encoder is made.
const AvLibrary& Av()
{
    return *AvLibrary::Get();
}

constexpr int64_t kUnitsPerMillisecond = kTimeUnitsPerSecond / 1000;
constexpr AVRational kMilliseconds{1, 1000};
// libav's codes of system errors are the negated error numbers; its own
// codes lie far below.
constexpr int kLargestSystemError = 4095;

// The libswscale format of the layouts it converts; 32-bit rows go through
// the imaging library's own conversion instead.
AVPixelFormat SourceFormat(PixelLayout layout)
{
    return layout == PixelLayout::Rgb555 ? AV_PIX_FMT_RGB555LE : AV_PIX_FMT_BGR24;
}

}  // namespace

void AsfVideoEncoder::Deleter::operator()(AVCodecContext* context) const
{
    Av().avcodec_free_context(&context);
}

void AsfVideoEncoder::Deleter::operator()(AVFormatContext* context) const
{
    Av().avio_closep(&context->pb);
    Av().avformat_free_context(context);
}

void AsfVideoEncoder::Deleter::operator()(AVFrame* frame) const
{
    Av().av_frame_free(&frame);
}

void AsfVideoEncoder::Deleter::operator()(AVPacket* packet) const
{
    Av().av_packet_free(&packet);
}

void AsfVideoEncoder::Deleter::operator()(SwsContext* context) const
{
    Av().sws_freeContext(context);
}

AsfVideoEncoder::AsfVideoEncoder(const VideoInput& input, bool encodeAhead) : input(input), encoding(encodeAhead) {}

AsfVideoEncoder::~AsfVideoEncoder() = default;

std::unique_ptr<AsfVideoEncoder> AsfVideoEncoder::Open(const std::string& path, const VideoInput& input, uint32_t bitRate,
                                                       bool encodeAhead, int& systemError)
{
    // The codec's and the muxer's own log lines would reach the user's
    // terminal; every failure comes back to the caller as a result instead.
    if (!AvLibrary::Get())
        return nullptr;
    Av().av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<AsfVideoEncoder> encoder(new AsfVideoEncoder(input, encodeAhead));
    const bool opened = encoder->CreateFormat(path) && encoder->OpenCodec(bitRate) && encoder->OpenConverter() &&
                        encoder->OpenFile(path);
    systemError = encoder->systemError;
    if (!opened)
        return nullptr;
    return encoder;
}

bool AsfVideoEncoder::Succeeded(int result)
{
    if (result >= 0)
        return true;
    if (systemError == 0 && result >= -kLargestSystemError)
        systemError = -result;
    return false;
}

bool AsfVideoEncoder::CreateFormat(const std::string& path)
{
    AVFormatContext* context = nullptr;
    if (Av().avformat_alloc_output_context2(&context, nullptr, "asf", path.c_str()) < 0)
        return false;
    format.reset(context);
    stream = Av().avformat_new_stream(context, nullptr);
    return stream != nullptr;
}

bool AsfVideoEncoder::OpenCodec(uint32_t bitRate)
{
    const AVCodec* wmv2 = Av().avcodec_find_encoder(AV_CODEC_ID_WMV2);
    if (!wmv2)
        return false;
    codec.reset(Av().avcodec_alloc_context3(wmv2));
    if (!codec)
        return false;
    AVRational period;
    Av().av_reduce(&period.num, &period.den, input.averageTimePerFrame, kTimeUnitsPerSecond, INT32_MAX);
    codec->width = input.width;
    codec->height = input.height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->bit_rate = bitRate;
    codec->time_base = period;
    codec->framerate = av_inv_q(period);
    codec->thread_count = 1;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (Av().avcodec_open2(codec.get(), wmv2, nullptr) < 0)
        return false;
    stream->time_base = kMilliseconds;
    return Av().avcodec_parameters_from_context(stream->codecpar, codec.get()) >= 0;
}

bool AsfVideoEncoder::OpenConverter()
{
    if (input.layout != PixelLayout::Bgrx32) {
        converter.reset(Av().sws_getContext(input.width, input.height, SourceFormat(input.layout), input.width,
                                       input.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!converter)
            return false;
    }
    packet.reset(Av().av_packet_alloc());
    if (!packet)
        return false;
    for (auto& picture : pictures) {
        picture.reset(Av().av_frame_alloc());
        if (!picture)
            return false;
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = input.width;
        picture->height = input.height;
        if (Av().av_frame_get_buffer(picture.get(), 0) < 0)
            return false;
    }
    return true;
}

bool AsfVideoEncoder::OpenFile(const std::string& path)
{
    if (!Succeeded(Av().avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE)))
        return false;
    if (Succeeded(Av().avformat_write_header(format.get(), nullptr)))
        return true;
    Av().avio_closep(&format->pb);
    std::remove(path.c_str());
    return false;
}

void AsfVideoEncoder::Convert(const uint8_t* pixels, AVFrame* picture)
{
    const uint8_t* source = pixels;
    int sourceStride = static_cast<int>(input.stride);
    if (input.bottomUp) {
        // Start at the picture's top row, the last one in memory, and walk up.
        source += input.stride * static_cast<size_t>(input.height - 1);
        sourceStride = -sourceStride;
    }
    if (!converter) {
        const platform::imaging::BgrxPicture from{source, sourceStride, input.width, input.height};
        platform::imaging::BgrxToYuv420(from, {picture->data[0], picture->data[1], picture->data[2],
                                               picture->linesize[0], picture->linesize[1], picture->linesize[2]});
        return;
    }
    Av().sws_scale(converter.get(), &source, &sourceStride, 0, input.height, picture->data, picture->linesize);
}

bool AsfVideoEncoder::Encode(const uint8_t* pixels, uint64_t sampleTime, bool keyFrame)
{
    const uint64_t milliseconds = sampleTime / kUnitsPerMillisecond;
    if (milliseconds > static_cast<uint64_t>(INT32_MAX) ||
        static_cast<int64_t>(milliseconds) <= lastMilliseconds)
        return false;
    // This frame's picture took the frame before last: its encode must be
    // done, the last frame's may still run.
    if (!encoding.WaitUntilAtMost(1))
        return false;
    AVFrame* picture = pictures[static_cast<size_t>(framesSent % 2)].get();
    // The encoder may still hold the picture's buffer.
    if (Av().av_frame_make_writable(picture) < 0)
        return false;
    Convert(pixels, picture);
    picture->pts = framesSent;
    picture->pict_type = keyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    ++framesSent;
    lastMilliseconds = static_cast<int64_t>(milliseconds);
    return encoding.Post([this, picture, at = lastMilliseconds] { return Send(picture, at); });
}

bool AsfVideoEncoder::Send(AVFrame* picture, int64_t milliseconds)
{
    if (Av().avcodec_send_frame(codec.get(), picture) < 0)
        return false;
    pendingTimes.push_back(milliseconds);
    return WritePackets();
}

bool AsfVideoEncoder::WritePackets()
{
    for (;;) {
        const int received = Av().avcodec_receive_packet(codec.get(), packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0 || pendingTimes.empty())
            return false;
        packet->pts = Av().av_rescale_q(pendingTimes.front(), kMilliseconds, stream->time_base);
        packet->dts = packet->pts;
        // Each frame lasts one frame period, the last one too.
        packet->duration = (input.averageTimePerFrame + kUnitsPerMillisecond / 2) / kUnitsPerMillisecond;
        packet->stream_index = stream->index;
        pendingTimes.pop_front();
        const int written = Av().av_write_frame(format.get(), packet.get());
        Av().av_packet_unref(packet.get());
        if (!Succeeded(written))
            return false;
    }
}

bool AsfVideoEncoder::Finish()
{
    const bool drained =
        encoding.WaitUntilAtMost(0) && Av().avcodec_send_frame(codec.get(), nullptr) >= 0 && WritePackets();
    const bool trailer = Succeeded(Av().av_write_trailer(format.get()));
    const bool closed = Succeeded(Av().avio_closep(&format->pb));
    return drained && trailer && closed;
}

}  // namespace platform::mediawriter
