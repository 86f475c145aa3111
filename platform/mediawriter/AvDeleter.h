#pragma once
// Frees the codec library's objects held in std::unique_ptr, through the
// functions the library was loaded with.
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace platform::mediawriter {

struct AvDeleter {
    void operator()(AVCodecContext* context) const;
    // Closes the file first, when one is open.
    void operator()(AVFormatContext* context) const;
    void operator()(AVFrame* frame) const;
    void operator()(AVPacket* packet) const;
    void operator()(SwsContext* context) const;
};

}  // namespace platform::mediawriter
