// The media-writer layer on its own: the capability table, what the writer
// accepts, and movies read back with ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "MovieProbe.h"
#include "mediawriter/Faults.h"
#include "mediawriter/ProfileManager.h"
#include "mediawriter/WideName.h"
#include "mediawriter/Writer.h"

namespace mw = platform::mediawriter;

namespace {

std::filesystem::path TempPath(const std::string& name)
{
    return std::filesystem::path(std::getenv("TMPDIR")) / name;
}

std::u16string Wide(const std::string& text)
{
    std::vector<char16_t> wide(text.size() + 1);
    EXPECT_TRUE(mw::MultiByteToWideChar(text, wide.data(), wide.size()));
    return std::u16string(wide.data());
}

mw::MediaType VideoType(int width, int height, int bitCount, const mw::Guid& subtype)
{
    mw::MediaType type;
    type.majortype = mw::WMMEDIATYPE_Video;
    type.subtype = subtype;
    type.formattype = mw::WMFORMAT_VideoInfo;
    type.formatSize = mw::kVideoInfoHeaderSize;
    type.videoInfo.averageTimePerFrame = mw::kTimeUnitsPerSecond / 25;
    type.videoInfo.bitmapHeader.width = width;
    type.videoInfo.bitmapHeader.height = height;
    type.videoInfo.bitmapHeader.bitCount = static_cast<uint16_t>(bitCount);
    return type;
}

mw::MediaType Rgb32Type(int width, int height)
{
    return VideoType(width, height, 32, mw::WMMEDIASUBTYPE_RGB32);
}

// A writer with the 384 kbit/s profile, set up to the output file name; its
// video input is input 1.
class WriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::unique_ptr<mw::ProfileManager> manager;
        ASSERT_EQ(mw::WMCreateProfileManager(manager), mw::S_OK);
        ASSERT_EQ(manager->LoadProfileByID(mw::WMProfile_V80_384Video, profile), mw::S_OK);
        ASSERT_EQ(mw::WMCreateWriter(writer), mw::S_OK);
        ASSERT_EQ(writer->SetProfile(*profile), mw::S_OK);
    }
    void TearDown() override { mw::ClearFaults(); }

    mw::HResult SetVideoType(const mw::MediaType& type)
    {
        mw::InputMediaProps props(type);
        return writer->SetInputProps(kVideo, props);
    }

    void Name(const std::filesystem::path& path)
    {
        ASSERT_EQ(writer->SetOutputFilename(Wide(path.string()).c_str()), mw::S_OK);
    }

    // Writes a frame of width x height 32-bit pixels, top half red and
    // bottom half blue, stored in the row order the sign of height gives.
    mw::HResult WriteFrame(int width, int height, uint64_t time, uint32_t flags = 0)
    {
        const int rows = std::abs(height);
        return WritePixels(width, height, time, flags, [rows](int pictureRow) {
            const bool top = pictureRow < rows / 2;
            return Bgr{static_cast<uint8_t>(top ? 30 : 220), 60, static_cast<uint8_t>(top ? 220 : 30)};
        });
    }

    struct Bgr {
        uint8_t blue;
        uint8_t green;
        uint8_t red;
    };

    // The colour of a row of a gradient that slides down by ten rows a frame
    // and starts over every 13 frames: each frame differs from the one
    // before it everywhere, and the last frame of a group looks like the
    // frame after the next group (frames 11 and 24).
    static Bgr SlidingRow(uint64_t frame, int row)
    {
        const int at = row + 10 * static_cast<int>(frame % 13);
        return {static_cast<uint8_t>(at), static_cast<uint8_t>(230 - at), static_cast<uint8_t>(40 + at / 2)};
    }

    // Writes a frame of 32-bit pixels whose colour each picture row gives,
    // stored in the row order the sign of height gives; the unused byte of
    // each pixel is set, since the writer must ignore it.
    mw::HResult WritePixels(int width, int height, uint64_t time, uint32_t flags,
                            const std::function<Bgr(int pictureRow)>& colourOfRow)
    {
        const int rows = std::abs(height);
        std::unique_ptr<mw::Sample> sample;
        EXPECT_EQ(writer->AllocateSample(static_cast<uint32_t>(width * rows * 4), sample), mw::S_OK);
        uint8_t* bytes = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(sample->GetBufferAndLength(bytes, length), mw::S_OK);
        for (int stored = 0; stored < rows; ++stored) {
            const Bgr colour = colourOfRow(height < 0 ? stored : rows - 1 - stored);
            for (int x = 0; x < width; ++x) {
                uint8_t* pixel = bytes + (static_cast<size_t>(stored) * width + x) * 4;
                pixel[0] = colour.blue;
                pixel[1] = colour.green;
                pixel[2] = colour.red;
                pixel[3] = static_cast<uint8_t>(x * 37);
            }
        }
        return writer->WriteSample(kVideo, time, flags, *sample);
    }

    // In a child process: writes frames of noise, encoded ahead, into a file
    // that may not grow past 6000 bytes, until a call fails. 0 when that
    // failure carries the file-size error.
    int WriteNoiseUnderFileSizeLimit()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{6000, 6000};
        setrlimit(RLIMIT_FSIZE, &cap);
        writer->SetEncodeAhead(true);
        if (writer->BeginWriting() != mw::S_OK)
            return 2;
        mw::HResult result = mw::S_OK;
        uint32_t noise = 1;
        for (uint64_t k = 0; k < 200 && !mw::Failed(result); ++k)
            result = WritePixels(64, 48, k * 400'000, 0, [&](int) {
                noise = noise * 1664525u + 1013904223u;
                return Bgr{static_cast<uint8_t>(noise >> 24), static_cast<uint8_t>(noise >> 16),
                           static_cast<uint8_t>(noise >> 8)};
            });
        if (!mw::Failed(result))
            result = writer->EndWriting();
        return mw::SystemErrorOf(result) == EFBIG ? 0 : 3;
    }

    static constexpr uint32_t kVideo = 1;
    std::unique_ptr<mw::Profile> profile;
    std::unique_ptr<mw::Writer> writer;
};

TEST(SystemProfiles, EachProfileDeclaresAudioThenVideoWithItsRateAndSize)
{
    struct Case {
        mw::Guid id;
        uint32_t bitRate;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {mw::WMProfile_V80_56Video, 56'000, 176, 144},
        {mw::WMProfile_V80_384Video, 384'000, 320, 240},
        {mw::WMProfile_V80_1400NTSCVideo, 1'400'000, 640, 480},
    };
    std::unique_ptr<mw::ProfileManager> manager;
    ASSERT_EQ(mw::WMCreateProfileManager(manager), mw::S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitRate);
        std::unique_ptr<mw::Profile> profile;
        ASSERT_EQ(manager->LoadProfileByID(c.id, profile), mw::S_OK);
        std::unique_ptr<mw::Writer> writer;
        ASSERT_EQ(mw::WMCreateWriter(writer), mw::S_OK);
        ASSERT_EQ(writer->SetProfile(*profile), mw::S_OK);
        uint32_t count = 0;
        ASSERT_EQ(writer->GetInputCount(count), mw::S_OK);
        ASSERT_EQ(count, 2u);

        std::unique_ptr<mw::InputMediaProps> audio, video;
        mw::Guid type;
        ASSERT_EQ(writer->GetInputProps(0, audio), mw::S_OK);
        ASSERT_EQ(audio->GetType(type), mw::S_OK);
        EXPECT_EQ(type, mw::WMMEDIATYPE_Audio);
        ASSERT_EQ(writer->GetInputProps(1, video), mw::S_OK);
        ASSERT_EQ(video->GetType(type), mw::S_OK);
        EXPECT_EQ(type, mw::WMMEDIATYPE_Video);

        mw::MediaType proposed;
        ASSERT_EQ(video->GetMediaType(proposed), mw::S_OK);
        EXPECT_EQ(proposed.videoInfo.bitRate, c.bitRate);
        EXPECT_EQ(proposed.videoInfo.bitmapHeader.width, c.width);
        EXPECT_EQ(proposed.videoInfo.bitmapHeader.height, c.height);
    }
    std::unique_ptr<mw::Profile> none;
    EXPECT_EQ(manager->LoadProfileByID(mw::WMMEDIASUBTYPE_RGB32, none), mw::E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
}

TEST(SystemProfiles, VersionsEightAndNineAreAccepted)
{
    std::unique_ptr<mw::ProfileManager> manager;
    ASSERT_EQ(mw::WMCreateProfileManager(manager), mw::S_OK);
    std::unique_ptr<mw::ProfileManager2> manager2;
    ASSERT_EQ(manager->QueryProfileManager2(manager2), mw::S_OK);
    EXPECT_EQ(manager2->SetSystemProfileVersion(mw::WMT_VER_9_0), mw::S_OK);
    EXPECT_EQ(manager2->SetSystemProfileVersion(mw::WMT_VER_8_0), mw::S_OK);
    EXPECT_EQ(manager2->SetSystemProfileVersion(0x00070000), mw::E_INVALIDARG);
}

TEST_F(WriterTest, RefusesTypesItCannotEncode)
{
    struct Case {
        const char* name;
        mw::MediaType type;
    };
    std::vector<Case> cases = {
        {"odd width", Rgb32Type(65, 48)},
        {"zero height", Rgb32Type(64, 0)},
        {"8 bits without a colour table", VideoType(64, 48, 8, mw::WMMEDIASUBTYPE_RGB8)},
        {"bit count not the subtype's", VideoType(64, 48, 24, mw::WMMEDIASUBTYPE_RGB32)},
        {"no subtype", VideoType(64, 48, 32, mw::kNullGuid)},
        {"frame over 2 GiB", Rgb32Type(65536, 8193)},
    };
    cases.push_back({"compressed rows", Rgb32Type(64, 48)});
    cases.back().type.videoInfo.bitmapHeader.compression = 1;
    cases.push_back({"no frame period", Rgb32Type(64, 48)});
    cases.back().type.videoInfo.averageTimePerFrame = 0;
    cases.push_back({"audio type on the video input", Rgb32Type(64, 48)});
    cases.back().type.majortype = mw::WMMEDIATYPE_Audio;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetVideoType(c.type), mw::E_INVALIDARG);
    }

    mw::InputMediaProps props(Rgb32Type(64, 48));
    mw::MediaType shortFormat = Rgb32Type(64, 48);
    shortFormat.formatSize = 40;
    EXPECT_EQ(props.SetMediaType(shortFormat), mw::E_INVALIDARG);
}

TEST_F(WriterTest, TopDownSamplesStayUprightAndCleanPointsAreKeyFrames)
{
    const std::filesystem::path path = TempPath("topdown.wmv");
    ASSERT_EQ(SetVideoType(Rgb32Type(64, -48)), mw::S_OK);
    Name(path);
    ASSERT_EQ(writer->BeginWriting(), mw::S_OK);
    const uint32_t flags[] = {0, 0, mw::WM_SF_CLEANPOINT, 0};
    for (uint64_t k = 0; k < 4; ++k)
        ASSERT_EQ(WriteFrame(64, -48, k * 400'000, flags[k]), mw::S_OK);
    ASSERT_EQ(writer->EndWriting(), mw::S_OK);

    const movieprobe::Probe probe = movieprobe::ProbeMovie(path);
    ASSERT_TRUE(probe.ok);
    ASSERT_EQ(probe.packets.size(), 4u);
    const bool keys[] = {true, false, true, false};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(probe.packets[k].milliseconds, int64_t(k) * 40);
        EXPECT_EQ(probe.packets[k].keyFrame, keys[k]) << "frame " << k;
    }
    const auto frames = movieprobe::DecodeFrames(path, 64, 48);
    ASSERT_EQ(frames.size(), 4u);
    // Red (BGRA byte 2) in the top rows, blue (byte 0) in the bottom rows.
    EXPECT_GT(frames[0][2], 180);
    EXPECT_LT(frames[0][0], 80);
    const size_t bottom = (47u * 64u) * 4u;
    EXPECT_GT(frames[0][bottom + 0], 180);
    EXPECT_LT(frames[0][bottom + 2], 80);
}

// Flat colours survive the conversion to YUV and back (a wrong range,
// weight or plane order shifts them far more), in both row orders and with
// an odd height, whose last row has a chroma row of its own.
TEST_F(WriterTest, FlatColoursComeBackAsWritten)
{
    const Bgr colours[] = {{128, 128, 128}, {0, 0, 230}, {20, 200, 40}, {210, 60, 30}, {40, 160, 250}};
    const int heights[] = {48, -48, 47};
    for (int height : heights) {
        SCOPED_TRACE("height " + std::to_string(height));
        const std::filesystem::path path = TempPath("flat" + std::to_string(height) + ".wmv");
        ASSERT_EQ(SetVideoType(Rgb32Type(64, height)), mw::S_OK);
        Name(path);
        ASSERT_EQ(writer->BeginWriting(), mw::S_OK);
        for (uint64_t k = 0; k < std::size(colours); ++k)
            ASSERT_EQ(WritePixels(64, height, k * 400'000, mw::WM_SF_CLEANPOINT, [&](int) { return colours[k]; }),
                      mw::S_OK);
        ASSERT_EQ(writer->EndWriting(), mw::S_OK);

        const int rows = std::abs(height);
        const auto frames = movieprobe::DecodeFrames(path, 64, rows);
        ASSERT_EQ(frames.size(), std::size(colours));
        for (size_t k = 0; k < frames.size(); ++k) {
            const uint8_t expected[3] = {colours[k].blue, colours[k].green, colours[k].red};
            for (size_t pixel = 0; pixel < frames[k].size(); pixel += 4)
                for (int channel = 0; channel < 3; ++channel)
                    ASSERT_NEAR(frames[k][pixel + channel], expected[channel], 4)
                        << "frame " << k << ", pixel " << pixel / 4 << ", channel " << channel;
        }
    }
}

TEST_F(WriterTest, RefusedSamplesAddNothingAndLaterOnesAreKept)
{
    const std::filesystem::path path = TempPath("refused.wmv");
    ASSERT_EQ(SetVideoType(Rgb32Type(64, 48)), mw::S_OK);
    Name(path);
    EXPECT_EQ(WriteFrame(64, 48, 0), mw::E_UNEXPECTED) << "before BeginWriting";
    ASSERT_EQ(writer->BeginWriting(), mw::S_OK);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(SetVideoType(Rgb32Type(64, 48)), mw::E_UNEXPECTED) << "while writing";

    ASSERT_EQ(WriteFrame(64, 48, 0), mw::S_OK);
    std::unique_ptr<mw::Sample> sample;
    ASSERT_EQ(writer->AllocateSample(64 * 48 * 4, sample), mw::S_OK);
    EXPECT_EQ(writer->WriteSample(0, 1'000'000, 0, *sample), mw::E_INVALIDARG) << "audio input";
    ASSERT_EQ(writer->AllocateSample(64 * 48 * 4 - 1, sample), mw::S_OK);
    EXPECT_EQ(writer->WriteSample(kVideo, 1'000'000, 0, *sample), mw::E_INVALIDARG) << "short sample";
    EXPECT_EQ(WriteFrame(64, 48, 9'999), mw::E_FAIL) << "same millisecond as the last frame";
    ASSERT_EQ(WriteFrame(64, 48, 10'000), mw::S_OK);
    // Destroying a writer that is still writing finishes the file.
    writer.reset();

    const movieprobe::Probe probe = movieprobe::ProbeMovie(path);
    ASSERT_TRUE(probe.ok);
    ASSERT_EQ(probe.packets.size(), 2u);
    EXPECT_EQ(probe.packets[1].milliseconds, 1);
    EXPECT_EQ(movieprobe::DecodeFrames(path, 64, 48).size(), 2u);
}

// The groups of pictures go to two encoders in turn; ffmpeg decodes the file
// as one stream, each group starting with a key frame and every frame close
// to its source. A group that started from the other encoder's last frame
// instead of a key frame would decode from the wrong picture and drift far.
TEST_F(WriterTest, GroupsFromBothEncodersDecodeAsOneStream)
{
    const std::filesystem::path path = TempPath("groups.wmv");
    ASSERT_EQ(SetVideoType(Rgb32Type(64, 48)), mw::S_OK);
    Name(path);
    ASSERT_EQ(writer->BeginWriting(), mw::S_OK);
    constexpr uint64_t kFrames = 40;
    for (uint64_t k = 0; k < kFrames; ++k)
        ASSERT_EQ(WritePixels(64, 48, k * 400'000, k == 5 ? mw::WM_SF_CLEANPOINT : 0,
                              [k](int row) { return SlidingRow(k, row); }),
                  mw::S_OK)
            << "frame " << k;
    ASSERT_EQ(writer->EndWriting(), mw::S_OK);

    const movieprobe::Probe probe = movieprobe::ProbeMovie(path);
    ASSERT_TRUE(probe.ok);
    ASSERT_EQ(probe.packets.size(), kFrames);
    for (size_t k = 0; k < kFrames; k += 12)
        EXPECT_TRUE(probe.packets[k].keyFrame) << "frame " << k << " starts a group";
    const auto frames = movieprobe::DecodeFrames(path.string(), 64, 48);
    ASSERT_EQ(frames.size(), kFrames);
    for (uint64_t k = 0; k < kFrames; ++k) {
        std::vector<uint8_t> source(frames[k].size());
        for (size_t pixel = 0; pixel < source.size() / 4; ++pixel) {
            const Bgr colour = SlidingRow(k, static_cast<int>(pixel / 64));
            source[pixel * 4] = colour.blue;
            source[pixel * 4 + 1] = colour.green;
            source[pixel * 4 + 2] = colour.red;
            source[pixel * 4 + 3] = frames[k][pixel * 4 + 3];
        }
        EXPECT_GT(movieprobe::Psnr(frames[k], source), 35.0) << "frame " << k;
    }
}

// Encoding ahead on threads of their own gives the very file the caller's
// thread writes, over several groups of pictures and with key frames asked
// for in the middle of groups.
TEST_F(WriterTest, EncodingAheadWritesTheSameFile)
{
    std::string files[2];
    for (bool ahead : {false, true}) {
        const std::filesystem::path path = TempPath(ahead ? "ahead.wmv" : "inline.wmv");
        writer->SetEncodeAhead(ahead);
        ASSERT_EQ(SetVideoType(Rgb32Type(64, 48)), mw::S_OK);
        Name(path);
        ASSERT_EQ(writer->BeginWriting(), mw::S_OK);
        for (uint64_t k = 0; k < 40; ++k)
            ASSERT_EQ(WritePixels(64, 48, k * 400'000, k % 5 == 0 ? mw::WM_SF_CLEANPOINT : 0, [k](int row) {
                return Bgr{static_cast<uint8_t>(row * 5), static_cast<uint8_t>(k * 6), static_cast<uint8_t>(255 - row)};
            }), mw::S_OK) << "frame " << k;
        ASSERT_EQ(writer->EndWriting(), mw::S_OK);
        std::ifstream in(path, std::ios::binary);
        files[ahead].assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_GT(files[0].size(), 1000u);
    EXPECT_TRUE(files[0] == files[1]) << "the files differ";
}

// A write that fails on the encoding thread (here past a file-size limit,
// as on a full disk) is reported by a later call, with its system error.
TEST_F(WriterTest, EncodingAheadReportsAFailedWriteLater)
{
    const std::filesystem::path path = TempPath("limited.wmv");
    ASSERT_EQ(SetVideoType(Rgb32Type(64, 48)), mw::S_OK);
    Name(path);
    EXPECT_EXIT(std::_Exit(WriteNoiseUnderFileSizeLimit()), testing::ExitedWithCode(0), "");
}

TEST_F(WriterTest, SettingUpWritesNothingAndAFailedBeginLeavesNoFile)
{
    const std::filesystem::path path = TempPath("missing folder") / "movie.wmv";
    Name(path);
    // The file's system error comes back in the result.
    const mw::HResult begun = writer->BeginWriting();
    EXPECT_TRUE(mw::Failed(begun));
    EXPECT_EQ(mw::SystemErrorOf(begun), ENOENT);
    EXPECT_EQ(mw::SystemErrorOf(mw::E_FAIL), 0);
    EXPECT_FALSE(std::filesystem::exists(path.parent_path()));

    const std::filesystem::path named = TempPath("named only.wmv");
    Name(named);
    mw::FailCall(mw::Operation::BeginWriting);
    EXPECT_EQ(writer->BeginWriting(), mw::E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(named));
}

TEST_F(WriterTest, FileNamesKeepTheirCharacters)
{
    const std::filesystem::path path = TempPath("Fr\xC3\xA9" "d \xF0\x9F\x8E\xAC.wmv");
    Name(path);
    ASSERT_EQ(writer->BeginWriting(), mw::S_OK);
    ASSERT_EQ(writer->EndWriting(), mw::S_OK);
    EXPECT_TRUE(std::filesystem::exists(path));

    const char16_t loneSurrogate[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(writer->SetOutputFilename(loneSurrogate), mw::E_INVALIDARG);
    EXPECT_EQ(writer->SetOutputFilename(u""), mw::E_INVALIDARG);
}

TEST(WideName, ConvertsStrictUtf8WithinTheCapacity)
{
    struct Case {
        const char* name;
        std::string text;
        size_t capacity;
        std::u16string expected;  // empty when refused
    };
    const Case cases[] = {
        {"ascii", "a.wmv", 6, u"a.wmv"},
        {"two-byte form", "\xC3\xA9", 2, u"\u00E9"},
        {"outside the basic plane", "\xF0\x9F\x8E\xAC", 3, u"\U0001F3AC"},
        {"pair without room for the terminator", "\xF0\x9F\x8E\xAC", 2, u""},
        {"no room for the terminator", "abc", 3, u""},
        {"overlong slash", "\xC0\xAF", 8, u""},
        {"encoded surrogate", "\xED\xA0\x80", 8, u""},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 8, u""},
        {"cut sequence", "a\xE2\x82", 8, u""},
        {"stray continuation byte", "\x80", 8, u""},
        {"byte never in UTF-8", "\xFF", 8, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char16_t> out(c.capacity);
        const bool converted = mw::MultiByteToWideChar(c.text, out.data(), out.size());
        EXPECT_EQ(converted, !c.expected.empty());
        if (converted) {
            EXPECT_EQ(std::u16string(out.data()), c.expected);
            EXPECT_EQ(mw::WideToMultiByte(out.data()), c.text);
        }
    }
}

}  // namespace
