// WmvWriter: movies read back with ffprobe and ffmpeg, every message reached
// by making the media-writer and bitmap layers fail, and the names and rates
// it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DibSection.h"
#include "MovieProbe.h"
#include "UserInterface.h"
#include "WmvWriter.h"
#include "mediawriter/Faults.h"
#include "mediawriter/SystemProfiles.h"

namespace mw = platform::mediawriter;
namespace bm = platform::bitmap;
namespace ui = platform::ui;

namespace {

// One synthetic frame: the bitmap the render driver would hand over, and the
// picture it holds as BGRA rows top to bottom. The top half is reddish and
// the bottom half bluish, so a movie stored upside down cannot pass; green
// ramps across and shifts with the frame index.
struct Frame {
    // Each bitmap is created top-down with the requested bit depth, so its first row in memory is
    // the top of the picture.
    std::unique_ptr<bm::DibSection> bitmap;
    // Holds width*height*4 bytes in BGRA order with alpha 255, and each channel already reduced as
    // the stored format keeps it, so it can be compared directly with decoded frames.
    std::vector<uint8_t> picture;
};

// Writes one pixel in the layout of bitCount. 8 bits stores only green as the single byte. 16 bits
// packs 5-5-5 little-endian with red in bits 10-14; e.g. red 210, green 0, blue 40 gives
// (26<<10)|5 = 0x6805, stored as 0x05 then 0x68. Any other depth writes blue, green, red and
// leaves a fourth byte untouched.
void StorePixel(uint8_t* at, int bitCount, uint8_t blue, uint8_t green, uint8_t red)
{
    if (bitCount == 8) {
        at[0] = green;
        return;
    }
    if (bitCount == 16) {
        const unsigned word = (unsigned(red >> 3) << 10) | (unsigned(green >> 3) << 5) | unsigned(blue >> 3);
        at[0] = static_cast<uint8_t>(word);
        at[1] = static_cast<uint8_t>(word >> 8);
        return;
    }
    at[0] = blue;
    at[1] = green;
    at[2] = red;
}

// What a stored channel reads back as: 16-bit pixels keep 5 bits.
uint8_t Kept(uint8_t value, int bitCount)
{
    // Keeps the top five bits and refills the low three from the top three; e.g. 210 (0b11010010)
    // becomes 208|6 = 214. Every other depth returns the value unchanged.
    return bitCount == 16 ? static_cast<uint8_t>((value & 0xF8) | (value >> 5)) : value;
}

Frame MakeFrame(int width, int height, int bitCount, int index)
{
    // A single memory device context is made on first use and shared by every frame for the rest
    // of the run.
    static const auto dc = bm::MemoryDC::Create();
    bm::BitmapInfoHeader header;
    header.width = width;
    // A negative height makes the bitmap top-down.
    header.height = -height;  // top-down, as the render driver makes it
    header.bitCount = static_cast<uint16_t>(bitCount);
    Frame frame{bm::DibSection::Create(*dc, header), std::vector<uint8_t>(size_t(width) * height * 4)};
    EXPECT_NE(frame.bitmap, nullptr);
    for (int y = 0; y < height; ++y) {
        // With an odd height such as 121, rows 0-59 are reddish and rows 60-120 bluish.
        const bool top = y < height / 2;
        for (int x = 0; x < width; ++x) {
            const uint8_t blue = top ? 40 : 210;
            // The cast wraps modulo 256; e.g. width 160, x 80, frame 3 gives 90 + 36 = 126.
            const uint8_t green = static_cast<uint8_t>(x * 180 / width + index * 12);
            const uint8_t red = top ? 210 : 40;
            // Offsets use Stride() rather than width times bytes per pixel, so padded rows are
            // skipped; the 162-wide 24-bit case has 486 bytes of pixels per row.
            StorePixel(frame.bitmap->Bits() + y * frame.bitmap->Stride() + x * bitCount / 8, bitCount, blue, green, red);
            uint8_t* expected = &frame.picture[(size_t(y) * width + x) * 4];
            expected[0] = Kept(blue, bitCount);
            expected[1] = Kept(green, bitCount);
            expected[2] = Kept(red, bitCount);
            expected[3] = 255;
        }
    }
    return frame;
}

// Frame k is made with index k, so consecutive frames differ and a dropped or reordered frame
// lowers the PSNR.
std::vector<Frame> MakeFrames(int count, int width, int height, int bitCount = 32)
{
    std::vector<Frame> frames;
    for (int k = 0; k < count; ++k)
        frames.push_back(MakeFrame(width, height, bitCount, k));
    return frames;
}

class WmvWriterTest : public testing::Test {
protected:
    // Installs a recording backend so message boxes are captured, not shown. recorder is a plain
    // pointer into the object that scoped owns, so it stays usable for the whole test.
    void SetUp() override
    {
        auto backend = std::make_unique<ui::RecordingBackend>();
        recorder = backend.get();
        scoped = std::make_unique<ui::ScopedBackend>(std::move(backend));
    }
    void TearDown() override
    {
        // Clears injected media-writer and bitmap failures so one test's faults cannot reach the
        // next.
        mw::ClearFaults();
        bm::FailNextCreations(0);
    }

    static std::string MoviePath(const std::string& name)
    {
        // Movies go under the folder named by TMPDIR.
        return (std::filesystem::path(std::getenv("TMPDIR")) / name).string();
    }

    // Returns the texts of all captured messages in order, checking that every one has the caption
    // "Strobix" and only an Ok button.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const ui::Message& message : recorder->shown) {
            EXPECT_EQ(message.caption, "Strobix");
            EXPECT_EQ(message.buttons, ui::Buttons::Ok);
            texts.push_back(message.text);
        }
        return texts;
    }

    ui::RecordingBackend* recorder = nullptr;
    std::unique_ptr<ui::ScopedBackend> scoped;
};

struct MovieCase {
    const char* name;
    uint32_t framesPerSecond;
    int quality;
    int width;
    int height;
    int bitCount;
};

// Makes gtest print only the case name when it reports a parameter.
void PrintTo(const MovieCase& c, std::ostream* out)
{
    *out << c.name;
}

class WmvMovieTest : public WmvWriterTest, public testing::WithParamInterface<MovieCase> {};

TEST_P(WmvMovieTest, FfprobeAndFfmpegReadWhatWasWritten)
{
    const MovieCase& c = GetParam();
    // Six frames are enough to check the timestamps, the key frame and per-frame decoding.
    constexpr int kFrames = 6;
    const std::string path = MoviePath(std::string(c.name) + ".wmv");
    std::vector<Frame> frames = MakeFrames(kFrames, c.width, c.height, c.bitCount);
    {
        WmvWriter writer(path.c_str(), &WmvWriter::SystemProfileForQuality(c.quality), c.framesPerSecond);
        ASSERT_EQ(writer.CurrentState(), WmvWriter::Created);
        for (const Frame& frame : frames)
            ASSERT_EQ(writer.WriteFrame(*frame.bitmap), mw::S_OK);
        // Construction leaves the writer Created, and the first accepted frame moves it to
        // Writing.
        EXPECT_EQ(writer.CurrentState(), WmvWriter::Writing);
        writer.Finish();
    }
    EXPECT_TRUE(Shown().empty());

    const movieprobe::Probe probe = movieprobe::ProbeMovie(path);
    ASSERT_TRUE(probe.ok);
    ASSERT_EQ(probe.streams.size(), 1u);
    EXPECT_EQ(probe.streams[0].type, "video");
    EXPECT_EQ(probe.streams[0].codec, "wmv2");
    EXPECT_EQ(probe.streams[0].width, c.width);
    EXPECT_EQ(probe.streams[0].height, c.height);
    ASSERT_EQ(probe.packets.size(), size_t(kFrames));
    EXPECT_TRUE(probe.packets[0].keyFrame);
    for (int k = 0; k < kFrames; ++k)
        EXPECT_EQ(probe.packets[k].milliseconds, k * 1000 / int(c.framesPerSecond)) << "frame " << k;

    const auto decoded = movieprobe::DecodeFrames(path, c.width, c.height);
    ASSERT_EQ(decoded.size(), size_t(kFrames));
    for (int k = 0; k < kFrames; ++k)
        EXPECT_GT(movieprobe::Psnr(decoded[k], frames[k].picture), 25.0) << "frame " << k;
}

// Covers the three quality profiles, an odd height, 24-bit rows whose width is not a multiple of
// four bytes, and 16-bit 5-5-5 pixels.
INSTANTIATE_TEST_SUITE_P(
    Movies, WmvMovieTest,
    testing::Values(MovieCase{"Normal24fps", 24, 0, 160, 120, 32}, MovieCase{"Low30fps", 30, 1, 160, 120, 32},
                    MovieCase{"High30fps", 30, 2, 160, 120, 32}, MovieCase{"OddHeight", 24, 0, 160, 121, 32},
                    MovieCase{"Rgb24PaddedRows", 30, 0, 162, 90, 24}, MovieCase{"Rgb555", 24, 0, 160, 120, 16}),
    [](const testing::TestParamInfo<MovieCase>& info) { return std::string(info.param.name); });

// Detailed frames cost far more than any of the target rates, so the
// encoder's rate control decides the file size.
TEST_F(WmvWriterTest, LowQualityAimsAtAFarLowerBitRateThanHigh)
{
    constexpr int kFrames = 40;
    std::vector<Frame> frames = MakeFrames(kFrames, 320, 240);
    // A fixed seed makes the noise, and hence both file sizes, the same on every run.
    uint32_t noise = 12345;
    for (Frame& frame : frames)
        for (size_t i = 0; i < frame.bitmap->ByteSize(); ++i) {
            noise = noise * 1103515245 + 12345;
            // Halves each byte and adds the top five bits of the generator (0-31), so the frames
            // are full of fine detail.
            frame.bitmap->Bits()[i] = static_cast<uint8_t>(frame.bitmap->Bits()[i] / 2 + (noise >> 27));
        }
    std::vector<uintmax_t> sizes;
    for (int quality : {1, 2}) {
        const std::string path = MoviePath("busy" + std::to_string(quality) + ".wmv");
        WmvWriter writer(path.c_str(), &WmvWriter::SystemProfileForQuality(quality), 25);
        for (const Frame& frame : frames)
            writer.WriteFrame(*frame.bitmap);
        writer.Finish();
        sizes.push_back(std::filesystem::file_size(path));
    }
    EXPECT_TRUE(Shown().empty());
    // The low-quality file must be less than half the size of the high-quality one.
    EXPECT_LT(sizes[0] * 2, sizes[1]) << "low " << sizes[0] << " bytes, high " << sizes[1] << " bytes";
}

TEST(WmvWriterProfiles, QualityPicksTheSystemProfile)
{
    EXPECT_EQ(WmvWriter::SystemProfileForQuality(0), mw::WMProfile_V80_384Video);
    EXPECT_EQ(WmvWriter::SystemProfileForQuality(1), mw::WMProfile_V80_56Video);
    EXPECT_EQ(WmvWriter::SystemProfileForQuality(2), mw::WMProfile_V80_1400NTSCVideo);
    // Qualities 3 and -1 both get the same profile as quality 0.
    EXPECT_EQ(WmvWriter::SystemProfileForQuality(3), mw::WMProfile_V80_384Video);
    EXPECT_EQ(WmvWriter::SystemProfileForQuality(-1), mw::WMProfile_V80_384Video);
}

// A failure made to happen at one call, the message it must show, and how
// many frames the movie holds afterwards (-1: no file at all).
struct FaultCase {
    const char* name;
    // Sets up the failure before the writer is built, since many of the failing calls happen in
    // the constructor.
    std::function<void()> inject;
    const char* message;
    // -1 for failures during construction; otherwise the number of frames written before the
    // failing call.
    int framesKept;
};

// The call fails after 'after' earlier calls of the same operation have succeeded; e.g. after 2
// makes the third AllocateSample fail, leaving two frames.
void Fail(mw::Operation operation, int after = 0)
{
    mw::FailCall(operation, after);
}

// Failures up to BeginWriting leave no file; failures while allocating, buffering or writing a
// sample keep the frames before it.
const FaultCase kFaultCases[] = {
    {"CreateProfileManager", [] { Fail(mw::Operation::CreateProfileManager); }, "Create Profile Manager failed!", -1},
    {"QueryProfileManager2", [] { Fail(mw::Operation::QueryProfileManager2); }, "Query Profile Manager Interface failed!", -1},
    {"SetSystemProfileVersion", [] { Fail(mw::Operation::SetSystemProfileVersion); }, "Set System Profile Version failed!", -1},
    {"LoadProfileByID", [] { Fail(mw::Operation::LoadProfileByID); }, "Load Profile by ID failed!", -1},
    {"CreateWriter", [] { Fail(mw::Operation::CreateWriter); }, "Create Writer failed!", -1},
    {"SetProfile", [] { Fail(mw::Operation::SetProfile); }, "Set Profile failed!", -1},
    {"GetInputCount", [] { Fail(mw::Operation::GetInputCount); }, "Get Input Count failed!", -1},
    {"GetInputPropsOfAudioInput", [] { Fail(mw::Operation::GetInputProps); }, "Get Input Properties failed!", -1},
    {"GetInputPropsOfVideoInput", [] { Fail(mw::Operation::GetInputProps, 1); }, "Get Input Properties failed!", -1},
    {"GetTypeOfAudioInput", [] { Fail(mw::Operation::GetType); }, "Get Type failed!", -1},
    {"GetTypeOfVideoInput", [] { Fail(mw::Operation::GetType, 1); }, "Get Type failed!", -1},
    {"SetOutputFilename", [] { Fail(mw::Operation::SetOutputFilename); }, "Set Output Filename failed!", -1},
    {"CreateDeviceContext", [] { bm::FailNextCreations(1); }, "Create Device Context failed!", -1},
    {"SetMediaType", [] { Fail(mw::Operation::SetMediaType); }, "Set Media Type failed!", -1},
    {"SetInputProps", [] { Fail(mw::Operation::SetInputProps); }, "Set Input Properties failed!", -1},
    {"BeginWriting", [] { Fail(mw::Operation::BeginWriting); }, "Begin Writing failed!", -1},
    {"AllocateFirstSample", [] { Fail(mw::Operation::AllocateSample); }, "Allocate Sample failed!", 0},
    {"AllocateThirdSample", [] { Fail(mw::Operation::AllocateSample, 2); }, "Allocate Sample failed!", 2},
    {"GetThirdBuffer", [] { Fail(mw::Operation::GetBufferAndLength, 2); }, "Get Buffer failed!", 2},
    {"WriteFirstSample", [] { Fail(mw::Operation::WriteSample); }, "Unable to Write Frame", 0},
    {"WriteFourthSample", [] { Fail(mw::Operation::WriteSample, 3); }, "Unable to Write Frame", 3},
    // Clean-up shows nothing, and the file is finished all the same.
    {"EndWriting", [] { Fail(mw::Operation::EndWriting); }, nullptr, 5},
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class WmvFaultTest : public WmvWriterTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(WmvFaultTest, ShowsItsMessageOnceAndKeepsTheFramesWritten)
{
    const FaultCase& c = GetParam();
    constexpr int kFrames = 5;
    const std::string path = MoviePath(std::string(c.name) + ".wmv");
    std::vector<Frame> frames = MakeFrames(kFrames, 64, 48);
    // Faults must be armed before construction.
    c.inject();

    WmvWriter writer(path.c_str(), &mw::WMProfile_V80_384Video, 25);
    std::vector<mw::HResult> results;
    for (const Frame& frame : frames)
        results.push_back(writer.WriteFrame(*frame.bitmap));
    writer.Finish();

    const std::vector<std::string> shown = Shown();
    if (c.message) {
        // The message must appear exactly once, even though later frames are still offered, and it
        // must carry the error icon.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.message);
        EXPECT_EQ(recorder->shown[0].icon, ui::Icon::Error);
    } else {
        EXPECT_TRUE(shown.empty());
    }
    // After Finish the writer is Idle whether it failed or not.
    EXPECT_EQ(writer.CurrentState(), WmvWriter::Idle);
    // With a message, -1 becomes 0, so every WriteFrame must return E_FAIL; without one, such as
    // the EndWriting case, all five frames are accepted.
    const int framesAccepted = c.message ? std::max(c.framesKept, 0) : kFrames;
    for (int k = 0; k < kFrames; ++k)
        EXPECT_EQ(results[k], k < framesAccepted ? mw::S_OK : mw::E_FAIL) << "frame " << k;

    // A failure during construction must leave no file behind.
    if (c.framesKept < 0) {
        EXPECT_FALSE(std::filesystem::exists(path));
        return;
    }
    const movieprobe::Probe probe = movieprobe::ProbeMovie(path);
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.packets.size(), size_t(c.framesKept));
    EXPECT_EQ(movieprobe::DecodeFrames(path, 64, 48).size(), size_t(c.framesKept));
}

INSTANTIATE_TEST_SUITE_P(Faults, WmvFaultTest, testing::ValuesIn(kFaultCases),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Inputs refused without any fault: the message and no file.
struct RefusalCase {
    const char* name;
    // An empty name is passed as an empty path and nothing is checked on disk.
    std::string movieName;  // under the temporary folder unless empty
    uint32_t framesPerSecond;
    int width;
    int bitCount;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class WmvRefusalTest : public WmvWriterTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(WmvRefusalTest, ShowsItsMessageAndWritesNothing)
{
    const RefusalCase& c = GetParam();
    const std::string path = c.movieName.empty() ? std::string() : MoviePath(c.movieName);
    // The case's width and bit depth are what the writer refuses; the height is fixed at 48.
    std::vector<Frame> frames = MakeFrames(2, c.width, 48, c.bitCount);
    WmvWriter writer(path.c_str(), &mw::WMProfile_V80_384Video, c.framesPerSecond);
    for (const Frame& frame : frames)
        EXPECT_EQ(writer.WriteFrame(*frame.bitmap), mw::E_FAIL);
    writer.Finish();

    // Exactly one message, with the expected text, must be shown for both refused frames together.
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    if (!path.empty()) {
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// Covers a zero rate, a malformed name, an empty name, a folder that does not exist, an odd width
// and 8-bit frames.
INSTANTIATE_TEST_SUITE_P(
    Refusals, WmvRefusalTest,
    testing::Values(RefusalCase{"FrameRateZero", "rate0.wmv", 0, 64, 32, "Invalid Windows Media movie framerate!"},
                    RefusalCase{"MalformedName", "bad\xFF.wmv", 25, 64, 32, "Movie file name error!"},
                    RefusalCase{"EmptyName", "", 25, 64, 32, "Set Output Filename failed!"},
                    RefusalCase{"MissingFolder", "no such folder/movie.wmv", 25, 64, 32, "Begin Writing failed!"},
                    RefusalCase{"OddWidth", "odd.wmv", 25, 65, 32, "Set Input Properties failed!"},
                    RefusalCase{"EightBitFrame", "eight.wmv", 25, 64, 8, "Set Input Properties failed!"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(WmvWriterTest, NameLengthIsCountedInUtf16UnitsBelow2048)
{
    struct Case {
        const char* name;
        std::string movieName;
        bool accepted;
    };
    // 2046 single-unit characters, so each case decides whether the total reaches 2048 UTF-16
    // units.
    const std::string base(2046, 'a');
    // The two-byte character counts as one unit, giving 2047, while the surrogate pair counts as
    // two, giving 2048; the limit is checked on UTF-16 units, not bytes.
    const Case cases[] = {
        {"2047 units", base + "a", true},
        {"2048 units", base + "aa", false},
        {"two-byte character as unit 2047", base + "\xC3\xA9", true},
        {"surrogate pair reaching unit 2048", base + "\xF0\x9F\x8E\xAC", false},
        {"overlong form", "movie\xC0\xAF.wmv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is emptied so each case sees only its own message.
        recorder->shown.clear();
        WmvWriter writer(c.movieName.c_str(), &mw::WMProfile_V80_384Video, 25);
        // A refused name leaves the writer Idle straight after construction, with the name error
        // as its only message.
        EXPECT_EQ(writer.CurrentState(), c.accepted ? WmvWriter::Created : WmvWriter::Idle);
        EXPECT_EQ(Shown(), c.accepted ? std::vector<std::string>{} : std::vector<std::string>{"Movie file name error!"});
        writer.Finish();
    }
}

}  // namespace
