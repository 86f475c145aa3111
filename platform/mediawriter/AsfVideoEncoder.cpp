#include "AsfVideoEncoder.h"

#include <cstdio>

#include "imaging/BgrxToYuv420.h"

#include "AvLibrary.h"

namespace platform::mediawriter {
namespace {

constexpr int64_t kUnitsPerMillisecond = kTimeUnitsPerSecond / 1000;

// Frames converted ahead for each encoder. A whole group lets the caller
// run a group ahead of the encoders: while it hands out the next group to
// one encoder, the other still works through its own group, and at the end
// of the movie both encoders finish their last groups side by side instead
// of one waiting for the other.
constexpr size_t kPicturesAhead = AsfVideoEncoder::kGroupLength;

// The libswscale format of the layouts it converts; 32-bit rows go through
// the imaging library's own conversion instead.
AVPixelFormat SourceFormat(PixelLayout layout)
{
    return layout == PixelLayout::Rgb555 ? AV_PIX_FMT_RGB555LE : AV_PIX_FMT_BGR24;
}

}  // namespace

AsfVideoEncoder::AsfVideoEncoder(const VideoInput& input) : input(input) {}

AsfVideoEncoder::~AsfVideoEncoder() = default;

std::unique_ptr<AsfVideoEncoder> AsfVideoEncoder::Open(const std::string& path, const VideoInput& input, uint32_t bitRate,
                                                       bool encodeAhead, int& systemError)
{
    // The codec's and the muxer's own log lines would reach the user's
    // terminal; every failure comes back to the caller as a result instead.
    if (!AvLibrary::Get())
        return nullptr;
    Av().av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<AsfVideoEncoder> encoder(new AsfVideoEncoder(input));
    const bool opened = encoder->CreateFormat(path) && encoder->OpenCodecs(bitRate, encodeAhead) && encoder->OpenConverter() &&
                        encoder->OpenFile(path);
    systemError = encoder->SystemError();
    if (!opened)
        return nullptr;
    return encoder;
}

int AsfVideoEncoder::SystemError() const
{
    return sequencer ? sequencer->SystemError() : 0;
}

bool AsfVideoEncoder::CreateFormat(const std::string& path)
{
    AVFormatContext* context = nullptr;
    if (Av().avformat_alloc_output_context2(&context, nullptr, "asf", path.c_str()) < 0)
        return false;
    format.reset(context);
    stream = Av().avformat_new_stream(context, nullptr);
    if (!stream)
        return false;
    const int64_t frameMilliseconds = (input.averageTimePerFrame + kUnitsPerMillisecond / 2) / kUnitsPerMillisecond;
    sequencer = std::make_unique<PacketSequencer>(*format, *stream, frameMilliseconds);
    return true;
}

bool AsfVideoEncoder::OpenCodecs(uint32_t bitRate, bool encodeAhead)
{
    const bool globalHeader = (format->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    // Each encoder aims at the movie's rate over the frames it encodes.
    for (std::unique_ptr<GroupEncoder>& encoder : encoders) {
        encoder = std::make_unique<GroupEncoder>(*sequencer, encodeAhead, encodeAhead ? kPicturesAhead : 1);
        if (!encoder->Open(input, bitRate, kGroupLength, globalHeader))
            return false;
    }
    // The encoders share their settings, and so the stream header.
    return Av().avcodec_parameters_from_context(stream->codecpar, &encoders[0]->Codec()) >= 0;
}

bool AsfVideoEncoder::OpenConverter()
{
    if (input.layout == PixelLayout::Bgrx32)
        return true;
    converter.reset(Av().sws_getContext(input.width, input.height, SourceFormat(input.layout), input.width,
                                        input.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    return converter != nullptr;
}

bool AsfVideoEncoder::OpenFile(const std::string& path)
{
    if (!sequencer->Succeeded(Av().avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE)))
        return false;
    if (sequencer->Succeeded(Av().avformat_write_header(format.get(), nullptr)))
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

bool AsfVideoEncoder::AnyFailed()
{
    for (std::unique_ptr<GroupEncoder>& encoder : encoders)
        if (encoder->Failed())
            return true;
    return false;
}

bool AsfVideoEncoder::Encode(const uint8_t* pixels, uint64_t sampleTime, bool keyFrame)
{
    const uint64_t milliseconds = sampleTime / kUnitsPerMillisecond;
    if (milliseconds > static_cast<uint64_t>(INT32_MAX) ||
        static_cast<int64_t>(milliseconds) <= lastMilliseconds || AnyFailed())
        return false;
    GroupEncoder& encoder = *encoders[static_cast<size_t>(framesSent / kGroupLength) % kGroupEncoders];
    AVFrame* picture = encoder.NextPicture();
    if (!picture)
        return false;
    Convert(pixels, picture);
    const int64_t frame = framesSent++;
    lastMilliseconds = static_cast<int64_t>(milliseconds);
    return encoder.Post(picture, frame, lastMilliseconds, keyFrame || frame % kGroupLength == 0);
}

bool AsfVideoEncoder::Finish()
{
    bool drained = true;
    for (std::unique_ptr<GroupEncoder>& encoder : encoders)
        drained = encoder->Finish() && drained;
    drained = drained && sequencer->Flush();
    const bool trailer = sequencer->Succeeded(Av().av_write_trailer(format.get()));
    const bool closed = sequencer->Succeeded(Av().avio_closep(&format->pb));
    return drained && trailer && closed;
}

}  // namespace platform::mediawriter
