// The QuickTime writer end to end: movies written through the movie engine
// module, checked with ffprobe and decoded back with ffmpeg, and every
// failure the writer reports, reached by fault injection in the engine.
#include "EngineHooks.h"
#include "MovieProbe.h"
#include "MovTestSupport.h"
#include "MovWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>

namespace movtest {
namespace {

namespace fs = std::filesystem;
using quicktime::TimeValue;

constexpr int kWidth = 96;
constexpr int kHeight = 61;  // widths are multiples of 4, heights anything
constexpr const char* kInstallMessage =
    "To use Strobix, you need to install the following program(s):    \r\n    - QuickTime Player";
constexpr const char* kCannotCreateMovie = "Could not create movie from the image file(s)!";

bool EngineLoaded()
{
    // RTLD_NOLOAD finds the module only while some handle still keeps it in the process; the
    // reference this adds is dropped at once.
    void* module = dlopen(movieengine::kModuleFileName, RTLD_NOW | RTLD_NOLOAD);
    if (module)
        dlclose(module);
    return module != nullptr;
}

class MovWriterTest : public MovFixture {
protected:
    // Creates the movie on the bitmap and writes frames 0..count-1 painted
    // into it; returns the painted frames.
    std::vector<std::vector<uint8_t>> Render(MovWriter& writer, platform::bitmap::DibSection& bitmap,
                                             const std::string& path, int count)
    {
        std::vector<std::vector<uint8_t>> frames;
        // Frame 0 is painted before Create and every later frame just before its WriteFrame, so
        // each write finds the bitmap holding the frame it should record.
        frames.push_back(PaintFrame(bitmap, 0));
        EXPECT_EQ(writer.Create(*dc, bitmap, path.c_str()), 0);
        for (int frame = 0; frame < count; ++frame) {
            if (frame > 0)
                frames.push_back(PaintFrame(bitmap, frame));
            TimeValue time = -1;
            EXPECT_EQ(writer.WriteFrame(&time), 0) << "frame " << frame;
        }
        return frames;
    }
};

struct RoundTripCase {
    const char* name;
    quicktime::CodecQ quality;
    TimeValue duration;  // 24 fps gives 25, 29.97 and 30 fps give 20
    bool topDown;
    platform::ui::ScreenSize screen;
    double minPsnr;
};

class MovRoundTripTest : public MovWriterTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(MovRoundTripTest, PlaysBackTheFramesWritten)
{
    const RoundTripCase& row = GetParam();
    ui->screen = row.screen;
    auto bitmap = MakeBitmap(kWidth, kHeight, row.topDown);
    const std::string path = folder + "movie.mov";
    constexpr int kFrames = 5;

    MovWriter writer;
    writer.SetQuality(row.quality);
    writer.SetSampleDuration(row.duration);
    const auto sources = Render(writer, *bitmap, path, kFrames);
    writer.Finish();
    EXPECT_TRUE(Shown().empty());

    const movieprobe::Probe probe = movieprobe::ProbeMovie(path);
    ASSERT_TRUE(probe.ok);
    ASSERT_EQ(probe.streams.size(), 1u);
    EXPECT_EQ(probe.streams[0].codec, "mjpeg");
    EXPECT_EQ(probe.streams[0].codecTag, "jpeg");
    // At a time base of 1/600, a duration of 25 is 1/24 s and a duration of 20 is 1/30 s.
    EXPECT_EQ(probe.streams[0].timeBase, "1/600");
    EXPECT_EQ(probe.streams[0].width, kWidth);
    EXPECT_EQ(probe.streams[0].height, kHeight);
    ASSERT_EQ(movieprobe::Durations(probe).size(), size_t{kFrames});
    for (int frame = 0; frame < kFrames; ++frame) {
        EXPECT_EQ(movieprobe::Durations(probe)[frame], row.duration);
        // Samples run back to back: with a duration of 25, frames start at 0, 25, 50, 75 and 100.
        EXPECT_EQ(movieprobe::Times(probe)[frame], frame * row.duration);
    }

    const auto decoded = movieprobe::DecodeFrames(path, kWidth, kHeight);
    ASSERT_EQ(decoded.size(), size_t{kFrames});
    for (int frame = 0; frame < kFrames; ++frame) {
        const double psnr = movieprobe::Psnr(decoded[frame], sources[frame]);
        EXPECT_GE(psnr, row.minPsnr) << "frame " << frame;
        // Each frame is itself, not a neighbour: the bitmap is read at each call.
        if (frame > 0) {
            EXPECT_GT(psnr, movieprobe::Psnr(decoded[frame], sources[frame - 1]) + 3) << "frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Qualities, MovRoundTripTest,
    testing::Values(RoundTripCase{"Low24fps", quicktime::codecLowQuality, 25, true, {}, 24},
                    RoundTripCase{"Normal2997fps", quicktime::codecNormalQuality, 20, true, {}, 26},
                    RoundTripCase{"HighBottomUpOnLargeScreen", quicktime::codecHighQuality, 20, false, {1280, 1024}, 27}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST_F(MovWriterTest, HigherQualityKeepsMoreDetail)
{
    auto bitmap = MakeBitmap(kWidth, kHeight);
    double psnr[2] = {};
    const quicktime::CodecQ qualities[2] = {quicktime::codecLowQuality, quicktime::codecHighQuality};
    for (int i = 0; i < 2; ++i) {
        const std::string path = folder + "quality" + std::to_string(i) + ".mov";
        MovWriter writer;
        writer.SetQuality(qualities[i]);
        const auto sources = Render(writer, *bitmap, path, 1);
        writer.Finish();
        const auto decoded = movieprobe::DecodeFrames(path, kWidth, kHeight);
        ASSERT_EQ(decoded.size(), 1u);
        psnr[i] = movieprobe::Psnr(decoded[0], sources[0]);
    }
    // One frame per quality; high quality must beat low quality by more than 2 dB.
    EXPECT_GT(psnr[1], psnr[0] + 2);
}

// A frame the engine fails to compress or to add is skipped without a
// message; the movie holds the others, back to back.
class MovSkippedFrameTest : public MovWriterTest, public testing::WithParamInterface<const char*> {};

TEST_P(MovSkippedFrameTest, AddsNoSample)
{
    EngineHooks hooks;
    ASSERT_TRUE(hooks.Loaded());
    auto bitmap = MakeBitmap(kWidth, kHeight);
    const std::string path = folder + "skipped.mov";
    MovWriter writer;
    ASSERT_EQ(writer.Create(*dc, *bitmap, path.c_str()), 0);
    // With skip 2, the first two calls to the operation succeed and the third fails, which is why
    // the results below expect E_FAIL at frame 2.
    hooks.Fail(GetParam(), 2);
    std::vector<MovWriter::HResult> results;
    std::vector<std::vector<uint8_t>> written;
    for (int frame = 0; frame < 5; ++frame) {
        auto painted = PaintFrame(*bitmap, frame);
        TimeValue time = -1;
        results.push_back(writer.WriteFrame(&time));
        // Only frames the writer accepted are kept as references, so decoded frame i is compared
        // with the i-th accepted frame.
        if (results.back() == 0)
            written.push_back(std::move(painted));
    }
    writer.Finish();

    EXPECT_EQ(results, (std::vector<MovWriter::HResult>{0, 0, MovWriter::E_FAIL, 0, 0}));
    EXPECT_TRUE(Shown().empty());
    const movieprobe::Probe probe = movieprobe::ProbeMovie(path);
    // Four samples at the default duration of 25, with no gap where frame 2 was skipped.
    EXPECT_EQ(movieprobe::Times(probe), (std::vector<int64_t>{0, 25, 50, 75}));
    const auto decoded = movieprobe::DecodeFrames(path, kWidth, kHeight);
    ASSERT_EQ(decoded.size(), 4u);
    for (size_t frame = 0; frame < decoded.size(); ++frame)
        EXPECT_GE(movieprobe::Psnr(decoded[frame], written[frame]), 26) << "frame " << frame;
}

INSTANTIATE_TEST_SUITE_P(Engine, MovSkippedFrameTest, testing::Values("CompressImage", "AddMediaSample"));

TEST_F(MovWriterTest, FinishBeforeTheFirstFrameLeavesAFileWithoutMovie)
{
    auto bitmap = MakeBitmap(kWidth, kHeight);
    const std::string path = folder + "empty.mov";
    MovWriter writer;
    ASSERT_EQ(writer.Create(*dc, *bitmap, path.c_str()), 0);
    EXPECT_EQ(writer.CurrentState(), MovWriter::Created);
    EXPECT_TRUE(fs::exists(path));
    writer.Finish();
    EXPECT_EQ(writer.CurrentState(), MovWriter::Idle);
    // Once finished, the writer is Idle and refuses frames, even with a null time pointer.
    EXPECT_EQ(writer.WriteFrame(nullptr), MovWriter::E_FAIL);
    EXPECT_TRUE(fs::exists(path));
    // The file exists but holds no movie that ffprobe can read.
    EXPECT_FALSE(movieprobe::ProbeMovie(path).ok);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MovWriterTest, ReplacesAnExistingFileAndNeverWritesThroughALink)
{
    auto bitmap = MakeBitmap(kWidth, kHeight);
    const std::string path = folder + "existing.mov";
    const std::string other = folder + "other.txt";
    std::ofstream(other) << "keep me";
    // Runs twice: once over a plain file, and once over a symbolic link to other.
    for (bool link : {false, true}) {
        fs::remove(path);
        if (link)
            fs::create_symlink(other, path);
        else
            std::ofstream(path) << "not a movie";
        MovWriter writer;
        Render(writer, *bitmap, path, 2);
        writer.Finish();
        // The link has been replaced by a real file, while the text of its target, checked below,
        // is unchanged.
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_EQ(movieprobe::Durations(movieprobe::ProbeMovie(path)).size(), 2u) << (link ? "link" : "file");
    }
    std::ifstream kept(other);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
}

TEST_F(MovWriterTest, RefusesANameItWouldHaveToCut)
{
    auto bitmap = MakeBitmap(kWidth, kHeight);
    const std::string subfolder = folder + std::string(200, 'd') + "/";
    fs::create_directories(subfolder);
    const std::string path = subfolder + std::string(120, 'm') + ".mov";
    // A 200-character folder plus a 124-character file name gives a path over 255 bytes; the
    // writer must refuse it instead of shortening it.
    ASSERT_GT(path.size(), 255u);
    MovWriter writer;
    EXPECT_EQ(writer.Create(*dc, *bitmap, path.c_str()), MovWriter::E_FAIL);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Could not create movie file!"});
    // Nothing, not even an empty file, is left in the subfolder.
    EXPECT_TRUE(fs::is_empty(subfolder));
}

TEST_F(MovWriterTest, NeverAddsASampleWithoutDuration)
{
    auto bitmap = MakeBitmap(kWidth, kHeight);
    const std::string path = folder + "still.mov";
    MovWriter writer;
    // With a duration of 0, every frame is refused and the file ends with no samples.
    writer.SetSampleDuration(0);
    PaintFrame(*bitmap, 0);
    ASSERT_EQ(writer.Create(*dc, *bitmap, path.c_str()), 0);
    EXPECT_EQ(writer.WriteFrame(nullptr), MovWriter::E_FAIL);
    EXPECT_EQ(writer.WriteFrame(nullptr), MovWriter::E_FAIL);
    writer.Finish();
    EXPECT_TRUE(movieprobe::Durations(movieprobe::ProbeMovie(path)).empty());
    EXPECT_TRUE(Shown().empty());
}

// Every failure of Create and of the first frame is shown once, leaves the
// writer idle with everything released and the port restored, and later
// calls fail silently.
struct FailureCase {
    const char* operation;
    int skip;
    bool inCreate;
    const char* message;
};

class MovFailureTest : public MovWriterTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(MovFailureTest, IsReportedOnceAndReleasesEverything)
{
    const FailureCase& row = GetParam();
    EngineHooks hooks;
    ASSERT_TRUE(hooks.Loaded());
    auto bitmap = MakeBitmap(kWidth, kHeight);
    const std::string path = folder + "failed.mov";
    MovWriter writer;
    quicktime::CGrafPtr port = nullptr;
    quicktime::GDHandle device = nullptr;
    // The current port is read before the fault is set, so the test can check that it is restored
    // afterwards.
    quicktime::GetGWorld(&port, &device);
    ASSERT_TRUE(port);
    hooks.Fail(row.operation, row.skip);

    const MovWriter::HResult created = writer.Create(*dc, *bitmap, path.c_str());
    // Operations run by Create make Create fail; the other operations are reached only by the
    // first frame.
    EXPECT_EQ(created, row.inCreate ? MovWriter::E_FAIL : 0);
    if (!row.inCreate) {
        EXPECT_EQ(writer.WriteFrame(nullptr), MovWriter::E_FAIL);
    }

    EXPECT_EQ(Shown(), std::vector<std::string>{row.message});
    EXPECT_EQ(writer.CurrentState(), MovWriter::Idle);
    // 0 live engine objects means that every object the writer made before failing has been
    // released.
    EXPECT_EQ(hooks.LiveObjects(), 0);
    quicktime::CGrafPtr portAfter = nullptr;
    quicktime::GetGWorld(&portAfter, &device);
    EXPECT_EQ(portAfter, port);
    EXPECT_EQ(writer.WriteFrame(nullptr), MovWriter::E_FAIL);
    writer.Finish();
    // Still one message after the later WriteFrame and Finish.
    EXPECT_EQ(ui->shown.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, MovFailureTest,
    testing::Values(FailureCase{"NewGWorldFromHBITMAP", 0, true, kCannotCreateMovie},
                    FailureCase{"CreateMovieFile", 0, true, "Could not create movie file!"},
                    FailureCase{"NewMovieTrack", 0, true, "Unable to create movie track!"},
                    FailureCase{"NewTrackMedia", 0, true, "Could not create track media!"},
                    FailureCase{"GetMaxCompressionSize", 0, false, "Could not determine compression size!"},
                    FailureCase{"NewHandle", 0, false, "Could not allocate memory!"},
                    FailureCase{"NewHandle", 1, false, "Could not allocate handle!"},
                    FailureCase{"BeginMediaEdits", 0, false, "Could not start media-editing session!"}),
    [](const testing::TestParamInfo<FailureCase>& info) {
        // Joining the operation and the skip, as in NewHandleAfter1, keeps the two NewHandle rows
        // apart.
        return std::string(info.param.operation) + "After" + std::to_string(info.param.skip);
    });

// Failures while completing the movie are not reported; only a movie that
// was never written leaves the file unplayable.
struct FinishFailureCase {
    const char* operation;
    bool playable;
};

class MovFinishFailureTest : public MovWriterTest, public testing::WithParamInterface<FinishFailureCase> {};

TEST_P(MovFinishFailureTest, IsNotReported)
{
    const FinishFailureCase& row = GetParam();
    EngineHooks hooks;
    ASSERT_TRUE(hooks.Loaded());
    auto bitmap = MakeBitmap(kWidth, kHeight);
    const std::string path = folder + "finish.mov";
    MovWriter writer;
    Render(writer, *bitmap, path, 2);
    // The fault is set after two frames, so it can only hit operations that Finish runs.
    hooks.Fail(row.operation);
    writer.Finish();
    EXPECT_TRUE(Shown().empty());
    const movieprobe::Probe probe = movieprobe::ProbeMovie(path);
    EXPECT_EQ(probe.ok, row.playable);
    if (row.playable) {
        EXPECT_EQ(movieprobe::Durations(probe).size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, MovFinishFailureTest,
                         testing::Values(FinishFailureCase{"EndMediaEdits", true},
                                         FinishFailureCase{"GetMediaDuration", true},
                                         FinishFailureCase{"InsertMediaIntoTrack", true},
                                         FinishFailureCase{"AddMovieResource", false}),
                         [](const testing::TestParamInfo<FinishFailureCase>& info) {
                             return std::string(info.param.operation);
                         });

// Without a usable engine the user is told what to install, then the render
// ends at Create.
class MovWithoutEngineTest : public MovWriterTest, public testing::WithParamInterface<bool> {};

TEST_P(MovWithoutEngineTest, AsksForTheInstallationThenFailsToCreate)
{
    const bool moduleMissing = GetParam();
    if (moduleMissing) {
        // Both registry folders exist but hold no module, so neither lookup finds the engine.
        fs::create_directories(folder + "nothing1");
        fs::create_directories(folder + "nothing2");
        SetMachineValue("QTSysDir", folder + "nothing1");
        SetMachineValue("QTExtDir", folder + "nothing2");
    } else {
        // Otherwise the module is found, but the environment variable makes its initialisation
        // fail.
        setenv(movieengine::kFaultVariable, "Initialize", 1);
    }
    auto bitmap = MakeBitmap(kWidth, kHeight);
    const std::string path = folder + "none.mov";
    {
        MovWriter writer;
        EXPECT_EQ(writer.Create(*dc, *bitmap, path.c_str()), MovWriter::E_FAIL);
        EXPECT_EQ(writer.WriteFrame(nullptr), MovWriter::E_FAIL);
        writer.Finish();
    }
    // Cleared here so that the variable does not reach later cases run in the same process.
    unsetenv(movieengine::kFaultVariable);
    // The installation notice, then the Create failure, each shown exactly once despite the later
    // WriteFrame and Finish calls.
    EXPECT_EQ(Shown(), (std::vector<std::string>{kInstallMessage, kCannotCreateMovie}));
    EXPECT_FALSE(fs::exists(path));
    // No handle keeps the module loaded once the writer is gone.
    EXPECT_FALSE(EngineLoaded());
}

INSTANTIATE_TEST_SUITE_P(Engine, MovWithoutEngineTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ModuleNotFound" : "InitialisationFails";
                         });

TEST_F(MovWriterTest, AFinishedWriterLeavesTheOtherWritersEngineLoaded)
{
    auto bitmap = MakeBitmap(kWidth, kHeight);
    const std::string path = folder + "second.mov";
    {
        MovWriter first;
        MovWriter second;
        // first never creates a movie and is finished twice while second still needs the engine;
        // second must still write its movie.
        first.Finish();
        first.Finish();
        Render(second, *bitmap, path, 2);
        second.Finish();
    }
    EXPECT_EQ(movieprobe::Durations(movieprobe::ProbeMovie(path)), (std::vector<int64_t>{25, 25}));
    // Once both writers are destroyed, no handle keeps the module loaded.
    EXPECT_FALSE(EngineLoaded());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MovWriterTest, DestroyingAnUnfinishedWriterFinishesTheMovie)
{
    auto bitmap = MakeBitmap(kWidth, kHeight);
    const std::string path = folder + "unfinished.mov";
    {
        MovWriter writer;
        // The writer leaves scope with three frames written and no Finish, so its destructor must
        // complete the file.
        Render(writer, *bitmap, path, 3);
    }
    EXPECT_EQ(movieprobe::Durations(movieprobe::ProbeMovie(path)).size(), 3u);
    EXPECT_FALSE(EngineLoaded());
}

}  // namespace
}  // namespace movtest
