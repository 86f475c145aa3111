#pragma once
// Writes the frames of one render into a Windows Media Video file (".wmv")
// through the media-writer layer, with one of its system profiles. The render
// driver constructs it, calls WriteFrame once per frame with the shared frame
// bitmap, then Finish, and deletes it.
#include <array>
#include <cstdint>
#include <memory>

#include "DibSection.h"
#include "mediawriter/InputMediaProps.h"
#include "mediawriter/MediaWriterTypes.h"
#include "mediawriter/Profile.h"
#include "mediawriter/ProfileManager.h"
#include "mediawriter/Writer.h"

class WmvWriter {
public:
    using HResult = platform::mediawriter::HResult;
    using Guid = platform::mediawriter::Guid;

    enum State : int32_t { Idle = 0, Created = 1, Writing = 2 };

    // Opens everything up to the output file name. On the first failure the
    // step's message is shown and the writer stays Idle.
    // The frame rate is rateNumerator / rateDenominator frames per second
    // (23.976 as 24000 / 1001); sample times follow it exactly.
    WmvWriter(const char* movieFileName, const Guid* profileId, uint32_t rateNumerator, uint32_t rateDenominator = 1);
    ~WmvWriter();
    WmvWriter(const WmvWriter&) = delete;
    WmvWriter& operator=(const WmvWriter&) = delete;

    // 0 or E_FAIL: the operation of the current state.
    HResult WriteFrame(const platform::bitmap::DibSection& bitmap);
    // Closes the file and releases everything; safe in any state. E_FAIL
    // (or the file's system error) when the file could not be finished.
    HResult Finish();

    // Whether frames are encoded on threads of their own while the next ones
    // are prepared (the default); set before the first frame.
    void SetEncodeAhead(bool ahead) { encodeAhead = ahead; }

    State CurrentState() const { return state; }
    // True once creating, writing or finishing the file failed: the movie
    // cannot be completed.
    bool FileFailed() const { return platform::mediawriter::Failed(fileError); }
    // The system's error number behind that failure, 0 when the writer gave
    // no system reason.
    int SystemError() const { return platform::mediawriter::SystemErrorOf(fileError); }

    // The system profile of a render quality: 0 Normal (and any value not
    // listed), 1 Low, 2 High.
    static const Guid& SystemProfileForQuality(int quality);

private:
    using Operation = HResult (WmvWriter::*)(const platform::bitmap::DibSection&);

    void Open(const char* movieFileName, const Guid* profileId);
    const char* FindVideoInput();
    HResult WriteWhileIdle(const platform::bitmap::DibSection& bitmap);
    HResult Begin(const platform::bitmap::DibSection& bitmap);
    HResult WriteNextFrame(const platform::bitmap::DibSection& bitmap);
    platform::mediawriter::MediaType InputType(const platform::bitmap::BitmapRecord& record) const;
    uint64_t SampleTime(uint64_t frames) const;
    void OpenFailed(const char* message);
    HResult WritingFailed(const char* message, HResult result);
    // Ends writing and releases everything; the result of ending writing.
    HResult Cleanup();

    std::unique_ptr<platform::mediawriter::Profile> profile;
    std::unique_ptr<platform::mediawriter::Writer> writer;
    std::unique_ptr<platform::mediawriter::InputMediaProps> inputProps;
    std::unique_ptr<platform::mediawriter::ProfileManager> profileManager;
    std::unique_ptr<platform::bitmap::MemoryDC> memoryDC;
    uint32_t inputNumber = 0;
    uint32_t framesWritten = 0;
    uint64_t sampleTime = 0;  // 100-nanosecond units
    uint32_t rateNumerator = 0;
    uint32_t rateDenominator = 1;
    bool encodeAhead = true;
    State state = Idle;
    HResult fileError = platform::mediawriter::S_OK;

    static constexpr std::array<Operation, 3> operations{
        &WmvWriter::WriteWhileIdle, &WmvWriter::Begin, &WmvWriter::WriteNextFrame};
};
