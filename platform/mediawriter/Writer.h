#pragma once
// The writer: takes a profile, the media types of its inputs and an output
// file name, then uncompressed video samples with their times, and makes a
// WMV8 video file in an ASF container. Setting up validates and writes
// nothing; BeginWriting creates the file; EndWriting finishes it, and so does
// the destructor of a writer still writing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AsfVideoEncoder.h"
#include "InputMediaProps.h"
#include "MediaWriterTypes.h"
#include "Profile.h"
#include "Sample.h"

namespace platform::mediawriter {

class Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The inputs become the profile's, each with its default media type.
    HResult SetProfile(const Profile& profile);
    HResult GetInputCount(uint32_t& count) const;
    // A copy of the input's properties, owned by the caller.
    HResult GetInputProps(uint32_t input, std::unique_ptr<InputMediaProps>& props) const;
    // E_INVALIDARG when the type's major type is not the input's, or a video
    // type is not one ReadVideoInput accepts.
    HResult SetInputProps(uint32_t input, const InputMediaProps& props);
    // name is UTF-16 with a terminator; it is stored, not opened.
    HResult SetOutputFilename(const char16_t* name);
    // Whether WriteSample hands the encode and the file writes of a frame to
    // threads of their own and returns once the frame is converted (the
    // default); a failure there is then reported by the calls after it. Set
    // before BeginWriting.
    void SetEncodeAhead(bool ahead) { encodeAhead = ahead; }
    HResult BeginWriting();
    HResult AllocateSample(uint32_t length, std::unique_ptr<Sample>& sample);
    // sampleTime counts 100-nanosecond units; WM_SF_CLEANPOINT in flags makes
    // the frame a key frame. Only the video input takes samples, each holding
    // at least one frame as its media type describes it.
    HResult WriteSample(uint32_t input, uint64_t sampleTime, uint32_t flags, const Sample& sample);
    HResult EndWriting();

private:
    const SystemProfile* profile = nullptr;
    std::vector<MediaType> inputTypes;
    std::string outputPath;
    uint32_t videoInput = 0;
    VideoInput video;
    bool encodeAhead = true;
    std::unique_ptr<AsfVideoEncoder> encoder;
};

HResult WMCreateWriter(std::unique_ptr<Writer>& writer);

}  // namespace platform::mediawriter
