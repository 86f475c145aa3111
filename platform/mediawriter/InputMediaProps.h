#pragma once
// Properties of one writer input: its media type, read and changed by the
// caller and handed back to the writer with SetInputProps.
#include "MediaWriterTypes.h"

namespace platform::mediawriter {

class InputMediaProps {
public:
    explicit InputMediaProps(const MediaType& type) : mediaType(type) {}

    // The major type of the input's media type.
    HResult GetType(Guid& type) const;
    HResult GetMediaType(MediaType& type) const;
    // Checks that the format block is one this layer knows at the size it
    // has (WMFORMAT_VideoInfo at kVideoInfoHeaderSize, or none); whether the
    // input can take the type is the writer's check.
    HResult SetMediaType(const MediaType& type);

private:
    MediaType mediaType;
};

}  // namespace platform::mediawriter
