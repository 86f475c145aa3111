/*
 * Drives the media-writer layer to write one video stream. The constructor builds a profile
 * manager, loads the chosen system profile, creates the writer, picks its first video input and
 * sets the output name; the object ends up Created, or Idle after the failing step's message is
 * shown. WriteFrame dispatches through the operations table indexed by state: Idle fails, Created
 * runs Begin, which sets the input type from the first bitmap, starts writing and moves to
 * Writing, and Writing copies each bitmap into a new sample with an exact time. Every failure
 * shows a message and runs Cleanup, and fileError keeps the first failure of the file itself for
 * Finish to return.
 */
#include "WmvWriter.h"

#include <algorithm>

#include "UserInterface.h"
#include "mediawriter/WideName.h"

namespace mw = platform::mediawriter;
namespace bm = platform::bitmap;

namespace {

// Every text this writer shows.
constexpr const char* kCaption = "Strobix";
constexpr const char* kInvalidFrameRate = "Invalid Windows Media movie framerate!";
constexpr const char* kCreateProfileManagerFailed = "Create Profile Manager failed!";
constexpr const char* kQueryProfileManagerFailed = "Query Profile Manager Interface failed!";
constexpr const char* kSetSystemProfileVersionFailed = "Set System Profile Version failed!";
constexpr const char* kLoadProfileFailed = "Load Profile by ID failed!";
constexpr const char* kCreateWriterFailed = "Create Writer failed!";
constexpr const char* kSetProfileFailed = "Set Profile failed!";
constexpr const char* kGetInputCountFailed = "Get Input Count failed!";
constexpr const char* kGetInputPropertiesFailed = "Get Input Properties failed!";
constexpr const char* kGetTypeFailed = "Get Type failed!";
constexpr const char* kWrongProfile = "Wrong profile!";
constexpr const char* kMovieFileNameError = "Movie file name error!";
constexpr const char* kSetOutputFilenameFailed = "Set Output Filename failed!";
constexpr const char* kCreateDeviceContextFailed = "Create Device Context failed!";
constexpr const char* kSetMediaTypeFailed = "Set Media Type failed!";
constexpr const char* kSetInputPropertiesFailed = "Set Input Properties failed!";
constexpr const char* kBeginWritingFailed = "Begin Writing failed!";
constexpr const char* kAllocateSampleFailed = "Allocate Sample failed!";
constexpr const char* kGetBufferFailed = "Get Buffer failed!";
constexpr const char* kUnableToWriteFrame = "Unable to Write Frame";

// The wide file name buffer, terminator included.
constexpr size_t kWideNameCapacity = 2048;

void Show(const char* message)
{
    platform::ui::MessageBox(message, kCaption, platform::ui::Buttons::Ok, platform::ui::Icon::Error);
}

// Maps the bitmap depth to an uncompressed RGB subtype; 16 bits is taken as 5-5-5, and any other
// depth gives the null GUID, which SetMediaType then receives.
const mw::Guid& SubtypeForBitCount(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 32: return mw::WMMEDIASUBTYPE_RGB32;
    case 24: return mw::WMMEDIASUBTYPE_RGB24;
    case 16: return mw::WMMEDIASUBTYPE_RGB555;
    case 8: return mw::WMMEDIASUBTYPE_RGB8;
    default: return mw::kNullGuid;
    }
}

}  // namespace

const WmvWriter::Guid& WmvWriter::SystemProfileForQuality(int quality)
{
    switch (quality) {
    case 1: return mw::WMProfile_V80_56Video;
    case 2: return mw::WMProfile_V80_1400NTSCVideo;
    default: return mw::WMProfile_V80_384Video;
    }
}

// The rate is stored before Open runs, because Open checks it; a failure in Open leaves the object
// Idle, and the caller can see that only from CurrentState or from WriteFrame failing.
WmvWriter::WmvWriter(const char* movieFileName, const Guid* profileId, uint32_t numerator, uint32_t denominator)
    : rateNumerator(numerator), rateDenominator(denominator)
{
    Open(movieFileName, profileId);
}

// Cleanup ends writing when frames have begun, so a writer destroyed without Finish still
// completes its file.
WmvWriter::~WmvWriter()
{
    Cleanup();
}

void WmvWriter::Open(const char* movieFileName, const Guid* profileId)
{
    // The frame rate divides the frame period and every sample time.
    if (rateNumerator == 0 || rateDenominator == 0)
        return OpenFailed(kInvalidFrameRate);
    if (mw::Failed(mw::WMCreateProfileManager(profileManager)))
        return OpenFailed(kCreateProfileManagerFailed);
    std::unique_ptr<mw::ProfileManager2> manager2;
    if (mw::Failed(profileManager->QueryProfileManager2(manager2)))
        return OpenFailed(kQueryProfileManagerFailed);
    // The result is kept so that manager2 can be released before the check; profileManager itself
    // lives until Cleanup.
    const HResult versionSet = manager2->SetSystemProfileVersion(mw::WMT_VER_9_0);
    manager2.reset();
    if (mw::Failed(versionSet))
        return OpenFailed(kSetSystemProfileVersionFailed);
    // A null profile id is reported the same way as a profile that fails to load.
    if (!profileId || mw::Failed(profileManager->LoadProfileByID(*profileId, profile)))
        return OpenFailed(kLoadProfileFailed);
    if (mw::Failed(mw::WMCreateWriter(writer)))
        return OpenFailed(kCreateWriterFailed);
    if (mw::Failed(writer->SetProfile(*profile)))
        return OpenFailed(kSetProfileFailed);
    // FindVideoInput returns nullptr on success, or else the message of the step that failed.
    if (const char* failure = FindVideoInput())
        return OpenFailed(failure);
    char16_t wideName[kWideNameCapacity];
    // wideName holds kWideNameCapacity char16_t units, terminator included; a null name, or one
    // the conversion rejects, shows the file name message.
    if (!movieFileName || !mw::MultiByteToWideChar(movieFileName, wideName, kWideNameCapacity))
        return OpenFailed(kMovieFileNameError);
    if (mw::Failed(writer->SetOutputFilename(wideName)))
        return OpenFailed(kSetOutputFilenameFailed);
    // Reached only when every step has succeeded; each early return has already run Cleanup and
    // left the state Idle.
    state = Created;
}

// Takes the first input whose type is video; the message of the failing step
// otherwise.
const char* WmvWriter::FindVideoInput()
{
    uint32_t count = 0;
    if (mw::Failed(writer->GetInputCount(count)))
        return kGetInputCountFailed;
    // Inputs are tried in index order; an input whose props or type cannot be read ends the search
    // at once instead of being skipped.
    for (uint32_t input = 0; input < count; ++input) {
        std::unique_ptr<mw::InputMediaProps> props;
        if (mw::Failed(writer->GetInputProps(input, props)))
            return kGetInputPropertiesFailed;
        Guid type;
        if (mw::Failed(props->GetType(type)))
            return kGetTypeFailed;
        if (type == mw::WMMEDIATYPE_Video) {
            // The props are kept for Begin, which sets their media type from the first frame.
            inputProps = std::move(props);
            inputNumber = input;
            return nullptr;
        }
    }
    return kWrongProfile;
}

WmvWriter::HResult WmvWriter::WriteFrame(const bm::DibSection& bitmap)
{
    // state is 0, 1 or 2 and indexes operations in that order: Idle runs WriteWhileIdle, Created
    // runs Begin and Writing runs WriteNextFrame.
    return (this->*operations[state])(bitmap);
}

WmvWriter::HResult WmvWriter::WriteWhileIdle(const bm::DibSection&)
{
    // The writer is Idle after a failure or after Finish; this fails without a message, so each
    // failure is shown only once.
    return mw::E_FAIL;
}

WmvWriter::HResult WmvWriter::Begin(const bm::DibSection& bitmap)
{
    const bm::BitmapRecord record = bitmap.Record();
    memoryDC = bm::MemoryDC::Create();
    // Failures before BeginWriting pass S_OK, so they leave fileError untouched and FileFailed
    // stays false for them.
    if (!memoryDC)
        return WritingFailed(kCreateDeviceContextFailed, mw::S_OK);
    if (mw::Failed(inputProps->SetMediaType(InputType(record))))
        return WritingFailed(kSetMediaTypeFailed, mw::S_OK);
    if (mw::Failed(writer->SetInputProps(inputNumber, *inputProps)))
        return WritingFailed(kSetInputPropertiesFailed, mw::S_OK);
    // Applied just before BeginWriting, so any SetEncodeAhead call made before the first frame
    // takes effect.
    writer->SetEncodeAhead(encodeAhead);
    const HResult begun = writer->BeginWriting();
    if (mw::Failed(begun))
        return WritingFailed(kBeginWritingFailed, begun);
    state = Writing;
    // The state changes before the first frame is written, so if that write fails, Cleanup ends
    // writing on a writer that has started.
    return WriteNextFrame(bitmap);
}

// Uncompressed rows of the bitmap's own bit depth, bottom row first, as the
// bitmap's header query reports them.
mw::MediaType WmvWriter::InputType(const bm::BitmapRecord& record) const
{
    const platform::ui::ScreenSize screen = platform::ui::PrimaryScreen();
    mw::MediaType type;
    type.majortype = mw::WMMEDIATYPE_Video;
    type.subtype = SubtypeForBitCount(record.bitsPixel);
    type.fixedSizeSamples = false;
    type.temporalCompression = false;
    type.sampleSize = 0;
    type.formattype = mw::WMFORMAT_VideoInfo;
    type.formatSize = mw::kVideoInfoHeaderSize;

    mw::VideoInfoHeader& info = type.videoInfo;
    info.source = {0, 0, record.width, record.height};
    info.target = info.source;
    // The rate rounded to whole frames per second, at least 1: 24000/1001 gives (24000 + 500) /
    // 1001 = 24, and 1/2 gives 0, which is raised to 1.
    const uint32_t wholeRate = std::max(1u, (rateNumerator + rateDenominator / 2) / rateDenominator);
    // An uncompressed bit rate for a frame at least as large as the primary screen, computed in
    // uint32_t: a 32-bit bitmap at 24 fps on a 1280x1024 screen gives 32 * 24 * 1024 * 1280 =
    // 1006632960.
    info.bitRate = uint32_t{record.bitsPixel} * wholeRate * static_cast<uint32_t>(std::max(record.height, screen.height)) *
                   static_cast<uint32_t>(std::max(record.width, screen.width));
    info.bitErrorRate = 0;
    // One frame period: at 24000/1001 fps, SampleTime(1) = 10000000 * 1001 / 24000 = 417083 units,
    // truncated.
    info.averageTimePerFrame = static_cast<int64_t>(SampleTime(1));

    bm::BitmapInfoHeader& header = info.bitmapHeader;
    header = bm::BitmapInfoHeader{};
    header.width = record.width;
    header.height = record.height;
    header.planes = 1;
    header.bitCount = record.bitsPixel;
    header.compression = bm::kRgbCompression;
    // Worked out in 64 bits: the product overflows 32 bits from 64M pixels.
    header.sizeImage = static_cast<uint32_t>(int64_t{record.width} * record.height * record.bitsPixel / 8);
    return type;
}

WmvWriter::HResult WmvWriter::WriteNextFrame(const bm::DibSection& bitmap)
{
    bm::BitmapInfoHeader header;
    header.bitCount = 0;
    bitmap.QueryHeader(header);
    // The header is read anew from the bitmap for every frame; compression is forced to
    // uncompressed RGB before rows are copied with it.
    header.compression = bm::kRgbCompression;

    std::unique_ptr<mw::Sample> sample;
    // Every frame gets a fresh sample of sizeImage bytes from the writer, released once it is
    // written.
    if (mw::Failed(writer->AllocateSample(header.sizeImage, sample)))
        return WritingFailed(kAllocateSampleFailed, mw::S_OK);
    uint8_t* buffer = nullptr;
    uint32_t length = 0;
    if (mw::Failed(sample->GetBufferAndLength(buffer, length))) {
        sample.reset();
        return WritingFailed(kGetBufferFailed, mw::S_OK);
    }
    bitmap.CopyRows(0, header.height, buffer, header);
    const HResult written = writer->WriteSample(inputNumber, sampleTime, 0, *sample);
    ++framesWritten;
    // The counter advances even when WriteSample fails, and each time is computed from the count
    // instead of adding a period, so rounding never builds up: at 24000/1001 fps frame 3 starts at
    // 1251250, not 3 * 417083 = 1251249.
    sampleTime = SampleTime(framesWritten);
    sample.reset();
    if (mw::Failed(written))
        return WritingFailed(kUnableToWriteFrame, written);
    return mw::S_OK;
}

// The start of frame frames, from the exact rate, in 100-nanosecond units;
// worked out in 128 bits, so that no product overflows.
uint64_t WmvWriter::SampleTime(uint64_t frames) const
{
    const unsigned __int128 units = static_cast<unsigned __int128>(frames) * mw::kTimeUnitsPerSecond * rateDenominator;
    // The division truncates each start to a whole unit; rateNumerator is non-zero here, because
    // Open leaves a zero rate Idle and Idle never reaches this.
    return static_cast<uint64_t>(units / rateNumerator);
}

void WmvWriter::OpenFailed(const char* message)
{
    // Everything is released before the message shows; the state is Idle from here on, so later
    // WriteFrame calls fail without a message.
    Cleanup();
    Show(message);
}

// result is the failure of the file itself, S_OK when the file is not
// concerned.
WmvWriter::HResult WmvWriter::WritingFailed(const char* message, HResult result)
{
    // Only the first failure of the file is kept: a later failure, or S_OK, never overwrites one
    // already recorded.
    if (!mw::Failed(fileError))
        fileError = result;
    Show(message);
    // In the Writing state Cleanup still ends writing, so frames written before the failure are
    // finished into the file.
    Cleanup();
    return mw::E_FAIL;
}

// Ends writing, which finishes the file with the frames written so far, then
// releases everything; safe to run more than once.
WmvWriter::HResult WmvWriter::Cleanup()
{
    HResult ended = mw::S_OK;
    // Only the Writing state ends writing; a Created writer never began, so there is nothing to
    // end.
    if (state == Writing && writer)
        ended = writer->EndWriting();
    if (!mw::Failed(fileError))
        fileError = ended;
    state = Idle;
    inputProps.reset();
    writer.reset();
    profile.reset();
    profileManager.reset();
    memoryDC.reset();
    return ended;
}

WmvWriter::HResult WmvWriter::Finish()
{
    Cleanup();
    // Returns the first failure of the file from creating, writing or ending, or S_OK; a second
    // Finish returns the same value, because an Idle Cleanup ends nothing.
    return fileError;
}
