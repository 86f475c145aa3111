/*
 * Implements the writer as a state machine keyed on whether an encoder exists. The setup calls
 * only record state and are refused once writing has begun; BeginWriting checks the video input's
 * type and opens the encoder, WriteSample passes frames to it, and EndWriting or the destructor
 * finishes it. Each public call first checks for an injected fault, so tests can force E_FAIL. A
 * file-system failure comes back as an HResult that carries the system error when the encoder
 * recorded one.
 */
#include "Writer.h"

#include "Faults.h"
#include "WideName.h"

namespace platform::mediawriter {

HResult WMCreateWriter(std::unique_ptr<Writer>& writer)
{
    if (FaultInjected(Operation::CreateWriter))
        return E_FAIL;
    writer = std::make_unique<Writer>();
    return S_OK;
}

Writer::~Writer()
{
    // The result of finishing is dropped, since a destructor has no way to report it.
    if (encoder)
        encoder->Finish();
}

HResult Writer::SetProfile(const Profile& newProfile)
{
    if (FaultInjected(Operation::SetProfile))
        return E_FAIL;
    if (encoder)
        return E_UNEXPECTED;
    profile = &newProfile.Description();
    // Any types set under an earlier profile are discarded.
    inputTypes.clear();
    for (const StreamDescription& input : profile->inputs)
        inputTypes.push_back(DefaultInputType(input));
    return S_OK;
}

HResult Writer::GetInputCount(uint32_t& count) const
{
    if (FaultInjected(Operation::GetInputCount))
        return E_FAIL;
    if (!profile)
        return E_UNEXPECTED;
    count = static_cast<uint32_t>(inputTypes.size());
    return S_OK;
}

HResult Writer::GetInputProps(uint32_t input, std::unique_ptr<InputMediaProps>& props) const
{
    if (FaultInjected(Operation::GetInputProps))
        return E_FAIL;
    // Before SetProfile the list is empty, so every index is refused.
    if (input >= inputTypes.size())
        return E_INVALIDARG;
    props = std::make_unique<InputMediaProps>(inputTypes[input]);
    return S_OK;
}

HResult Writer::SetInputProps(uint32_t input, const InputMediaProps& props)
{
    if (FaultInjected(Operation::SetInputProps))
        return E_FAIL;
    if (encoder)
        return E_UNEXPECTED;
    if (input >= inputTypes.size())
        return E_INVALIDARG;
    MediaType type;
    if (Failed(props.GetMediaType(type)))
        return E_FAIL;
    // profile is set here, because only SetProfile fills inputTypes.
    if (type.majortype != profile->inputs[input].majortype)
        return E_INVALIDARG;
    // An audio type passes on its major type alone, since no audio samples are taken.
    if (type.majortype == WMMEDIATYPE_Video && !ReadVideoInput(type))
        return E_INVALIDARG;
    inputTypes[input] = type;
    return S_OK;
}

HResult Writer::SetOutputFilename(const char16_t* name)
{
    if (FaultInjected(Operation::SetOutputFilename))
        return E_FAIL;
    if (encoder)
        return E_UNEXPECTED;
    std::optional<std::string> path = name ? WideToMultiByte(name) : std::nullopt;
    if (!path || path->empty())
        return E_INVALIDARG;
    outputPath = std::move(*path);
    return S_OK;
}

HResult Writer::BeginWriting()
{
    if (FaultInjected(Operation::BeginWriting))
        return E_FAIL;
    if (encoder || !profile || outputPath.empty())
        return E_UNEXPECTED;
    // Audio comes first in every profile, so the loop searches; with the table shown it stops at
    // input 1.
    for (videoInput = 0; videoInput < inputTypes.size(); ++videoInput)
        if (inputTypes[videoInput].majortype == WMMEDIATYPE_Video)
            break;
    if (videoInput == inputTypes.size())
        return E_UNEXPECTED;
    // Checked here as well because a default type from SetProfile never went through
    // ReadVideoInput; the result also supplies frameBytes for WriteSample.
    std::optional<VideoInput> described = ReadVideoInput(inputTypes[videoInput]);
    if (!described)
        return E_INVALIDARG;
    video = *described;
    int systemError = 0;
    encoder = AsfVideoEncoder::Open(outputPath, video, profile->inputs[videoInput].bitRate, encodeAhead, systemError);
    if (encoder)
        return S_OK;
    return systemError ? HResultFromSystemError(systemError) : E_FAIL;
}

HResult Writer::AllocateSample(uint32_t length, std::unique_ptr<Sample>& sample)
{
    if (FaultInjected(Operation::AllocateSample))
        return E_FAIL;
    sample = Sample::Create(length);
    return sample ? S_OK : E_OUTOFMEMORY;
}

HResult Writer::WriteSample(uint32_t input, uint64_t sampleTime, uint32_t flags, const Sample& sample)
{
    if (FaultInjected(Operation::WriteSample))
        return E_FAIL;
    if (!encoder)
        return E_UNEXPECTED;
    // A longer sample is accepted; a sample one byte short of a frame is refused.
    if (input != videoInput || sample.Length() < video.frameBytes)
        return E_INVALIDARG;
    if (encoder->Encode(sample.Data(), sampleTime, (flags & WM_SF_CLEANPOINT) != 0))
        return S_OK;
    // A false from Encode with no system error, as for a time in the same millisecond as the last
    // frame, gives plain E_FAIL.
    return encoder->SystemError() ? HResultFromSystemError(encoder->SystemError()) : E_FAIL;
}

HResult Writer::EndWriting()
{
    if (FaultInjected(Operation::EndWriting))
        return E_FAIL;
    if (!encoder)
        return E_UNEXPECTED;
    // The error is read before the reset that destroys the encoder holding it; the encoder is
    // released even on failure, so a second EndWriting returns E_UNEXPECTED.
    const bool finished = encoder->Finish();
    const int systemError = encoder->SystemError();
    encoder.reset();
    if (finished)
        return S_OK;
    return systemError ? HResultFromSystemError(systemError) : E_FAIL;
}

}  // namespace platform::mediawriter
