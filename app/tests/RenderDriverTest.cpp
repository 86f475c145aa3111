/*
 * Runs RenderDriver inside ui::RunRenderWindow with a RecordingBackend that replays scripted
 * answers to each message and can act on the session before each turn. The tests then check the
 * result the driver reports and the written movie through movieprobe. They cover frame-rate
 * fractions and time scales, codec quality codes, the pixels of decoded frames, errors on missing
 * frames, padding and cutting of off-size frames, pause, stop and cancel with frames read ahead on
 * workers, a failed bitmap, and idle turns while a question is open.
 */
#include "FrameFiles.h"
#include "Messages.h"
#include "MovieProbe.h"
#include "FrameRate.h"
#include "RenderDriver.h"
#include "RenderJob.h"
#include "UserInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace ui = platform::ui;

namespace {

// What the driver reported after the window returned, plus every message the backend showed.
struct Rendered {
    RenderDriver::Result result = RenderDriver::Result::Running;
    bool endedOnError = false;
    long long framesWritten = 0;
    long long frameCounter = 0;
    std::vector<ui::Message> shown;
};

// The frame header's width matches movieWidth at 32 bits per pixel; each script line becomes one
// Sequence appended to the job's frames.
RenderJob Job(const std::string& movie, const std::vector<std::string>& lines, float rate = 24.0f,
              int format = RenderJob::kQuickTime, unsigned width = 64, unsigned threads = 1)
{
    RenderJob job;
    job.threads = threads;
    job.frameRate = rate;
    job.movieFileName = movie;
    job.outputFormat = format;
    job.movieWidth = width;
    job.frameHeader.width = static_cast<int32_t>(width);
    job.frameHeader.bitCount = 32;
    for (const std::string& line : lines)
        job.frames.Append(std::make_unique<Sequence>(line));
    return job;
}

// Runs the render window around a driver with a recording backend.
Rendered Render(RenderJob job, std::vector<ui::Answer> answers = {}, int background = 0,
                std::function<void(ui::RenderSession&, int)> beforeTurn = {})
{
    auto backend = std::make_unique<ui::RecordingBackend>();
    // The raw pointer is taken before ownership moves to the scope, so answers can be set now and
    // shown read afterwards.
    ui::RecordingBackend* recorder = backend.get();
    recorder->answers = std::move(answers);
    recorder->beforeTurn = std::move(beforeTurn);
    ui::ScopedBackend scope(std::move(backend));
    Rendered rendered;
    {
        // The driver lives only in this block, so it is destroyed, and anything it shows while
        // being destroyed is recorded, before the messages are copied.
        RenderDriver driver(std::move(job), background);
        ui::RunRenderWindow(driver);
        rendered.result = driver.GetResult();
        rendered.endedOnError = driver.EndedOnError();
        rendered.framesWritten = driver.FramesWritten();
        rendered.frameCounter = driver.Status().frameCounter;
    }
    rendered.shown = recorder->shown;
    return rendered;
}

}  // namespace

TEST(RenderDriver, JobValuesForTheWriters)
{
    struct Case { float rate; uint32_t numerator; uint32_t denominator; int scale; int duration; const char* text; };
    // When 600 is a whole multiple of the rate, the time scale is 600 and a frame lasts 600 / rate
    // (24 gives 25, 12.5 gives 48). Rates near n / 1.001 become n*1000/1001 (29.97 gives
    // 30000/1001). Otherwise the scale and duration are the fraction's own numerator and
    // denominator (500 gives 500/1, since 600/500 is not whole). 0.0001 is raised to 1/1000.
    const Case cases[] = {
        {24.0f, 24, 1, 600, 25, "24"},           {25.0f, 25, 1, 600, 24, "25"},
        {30.0f, 30, 1, 600, 20, "30"},           {12.0f, 12, 1, 600, 50, "12"},
        {60.0f, 60, 1, 600, 10, "60"},           {12.5f, 25, 2, 600, 48, "12.5"},
        {23.976f, 24000, 1001, 24000, 1001, "23.976"}, {29.97f, 30000, 1001, 30000, 1001, "29.97"},
        {59.94f, 60000, 1001, 60000, 1001, "59.94"},   {119.88f, 120000, 1001, 120000, 1001, "119.88"},
        {500.0f, 500, 1, 500, 1, "500"},         {24.49f, 2449, 100, 2449, 100, "24.49"},
        {23.5f, 47, 2, 47, 2, "23.5"},           {0.0001f, 1, 1000, 600, 600000, "0.001"},
    };
    for (const Case& c : cases) {
        const FrameRate rate(c.rate);
        EXPECT_EQ(rate.Numerator(), c.numerator) << c.rate;
        EXPECT_EQ(rate.Denominator(), c.denominator) << c.rate;
        EXPECT_EQ(rate.TimeScale(), c.scale) << c.rate;
        EXPECT_EQ(rate.FrameDuration(), c.duration) << c.rate;
        EXPECT_EQ(rate.Text(), c.text) << c.rate;
    }
    // Any value outside low, normal and high is treated as normal.
    EXPECT_EQ(RenderDriver::CodecQuality(RenderJob::kLow), 0x100);
    EXPECT_EQ(RenderDriver::CodecQuality(RenderJob::kNormal), 0x200);
    EXPECT_EQ(RenderDriver::CodecQuality(RenderJob::kHigh), 0x300);
    EXPECT_EQ(RenderDriver::CodecQuality(7), 0x200);
    EXPECT_STREQ(RenderDriver::QualityName(2), "High");
    EXPECT_STREQ(RenderDriver::QualityName(9), "Normal");
}

TEST(RenderDriver, QuickTimeMovieOfEveryFrameThenTheOpenQuestion)
{
    const std::string folder = framefiles::Folder("qt");
    const std::string line = framefiles::WriteSequence(folder, "shot", 3, 64, 48);
    for (float rate : {24.0f, 29.97f}) {
        const std::string movie = folder + "movie.mov";
        Rendered rendered = Render(Job(movie, {line}, rate));
        EXPECT_EQ(rendered.result, RenderDriver::Result::Ok);
        EXPECT_FALSE(rendered.endedOnError);
        EXPECT_EQ(rendered.framesWritten, 3);
        // A finished render asks only one question: whether to open the movie, with Yes and No
        // buttons.
        ASSERT_EQ(rendered.shown.size(), 1u);
        EXPECT_EQ(rendered.shown[0].text, messages::With(messages::kOpenMovie, movie));
        EXPECT_EQ(rendered.shown[0].buttons, ui::Buttons::YesNo);

        movieprobe::Probe probe = movieprobe::ProbeMovie(movie);
        ASSERT_TRUE(probe.ok);
        ASSERT_EQ(probe.streams.size(), 1u);
        EXPECT_EQ(probe.streams[0].codecTag, "jpeg");
        EXPECT_EQ(probe.streams[0].timeBase, rate == 24.0f ? "1/600" : "1/30000");
        const int64_t duration = rate == 24.0f ? 25 : 1001;
        // Each of the three samples lasts one frame in the track's time base: 25 of 1/600 at 24
        // fps, 1001 of 1/30000 at 29.97.
        EXPECT_EQ(movieprobe::Durations(probe), std::vector<int64_t>(3, duration));
    }
}

TEST(RenderDriver, DecodedFramesMatchTheSourceUpright)
{
    const std::string folder = framefiles::Folder("match");
    const std::string line = framefiles::WriteSequence(folder, "shot", 2, 64, 48);
    // Frames differ top and bottom, so a movie stored upside down would fail the PSNR check
    // against the BGRA source.
    for (int format : {RenderJob::kQuickTime, RenderJob::kWindowsMedia}) {
        const std::string movie = folder + (format == RenderJob::kQuickTime ? "m.mov" : "m.wmv");
        RenderJob job = Job(movie, {line}, 30.0f, format);
        job.quality = RenderJob::kHigh;
        Render(std::move(job));
        auto frames = movieprobe::DecodeFrames(movie, 64, 48);
        ASSERT_EQ(frames.size(), 2u) << movie;
        for (int frame = 1; frame <= 2; ++frame) {
            const uint32_t shade = static_cast<uint32_t>(frame * 40 % 256);
            auto source = framefiles::ToBgra(framefiles::TwoTone(64, 48, 0x2080F0 ^ (shade << 16), 0xF0E010 ^ shade));
            EXPECT_GT(movieprobe::Psnr(frames[frame - 1], source), 30.0) << movie << " frame " << frame;
        }
    }
}

// JPEG 2000 frames (made by opj_compress, lossless and lossy) go through the
// frame source and the movie shows them upright.
TEST(RenderDriver, Jpeg2000SequenceRendersUpright)
{
    const std::string folder = framefiles::Folder("jp2");
    // The first frame is compressed losslessly, the second with lossy settings.
    const char* options[] = {"-n 4", "-n 4 -I -q 40"};
    std::vector<std::vector<uint8_t>> sources;
    for (int frame = 1; frame <= 2; ++frame) {
        const uint32_t shade = static_cast<uint32_t>(frame * 40 % 256);
        const std::vector<uint8_t> rgb = framefiles::TwoTone(64, 48, 0x2080F0 ^ (shade << 16), 0xF0E010 ^ shade);
        const std::string ppm = folder + "source" + std::to_string(frame) + ".ppm";
        std::ofstream(ppm, std::ios::binary) << "P6\n64 48\n255\n"
                                              << std::string(rgb.begin(), rgb.end());
        const std::string jp2 = folder + "shot.000" + std::to_string(frame) + ".jp2";
        ASSERT_EQ(std::system(("opj_compress -i '" + ppm + "' -o '" + jp2 + "' " + options[frame - 1] +
                               " >/dev/null 2>&1").c_str()),
                  0);
        sources.push_back(framefiles::ToBgra(rgb));
    }
    const std::string movie = folder + "m.mov";
    RenderJob job = Job(movie, {"\"" + folder + "shot.####.jp2\"\t1\t2\n"});
    job.quality = RenderJob::kHigh;
    Rendered rendered = Render(std::move(job));
    EXPECT_EQ(rendered.framesWritten, 2);
    EXPECT_FALSE(rendered.endedOnError);
    auto frames = movieprobe::DecodeFrames(movie, 64, 48);
    ASSERT_EQ(frames.size(), 2u);
    for (size_t frame = 0; frame < 2; ++frame)
        EXPECT_GT(movieprobe::Psnr(frames[frame], sources[frame]), 30.0) << "frame " << frame + 1;
}

TEST(RenderDriver, MoviesKeepTheExactFrameRate)
{
    const std::string folder = framefiles::Folder("rates");
    const std::string line = framefiles::WriteSequence(folder, "shot", 4, 64, 48);
    struct Case {
        float rate;
        const char* timeBase;  // of the .mov track
        int64_t duration;      // of each .mov sample
        const char* frameRate;  // r_frame_rate of the .mov
        std::vector<int64_t> wmvTimes;  // milliseconds
    };
    // Windows Media packet times are whole milliseconds, cut down: at 24 fps frame 1 falls at
    // 41.67 ms and shows as 41; at 29.97 fps the times 33.37, 66.73 and 100.1 show as 33, 66 and
    // 100.
    const Case cases[] = {
        {24.0f, "1/600", 25, "24/1", {0, 41, 83, 125}},
        {23.976f, "1/24000", 1001, "24000/1001", {0, 41, 83, 125}},
        {29.97f, "1/30000", 1001, "30000/1001", {0, 33, 66, 100}},
        {59.94f, "1/60000", 1001, "60000/1001", {0, 16, 33, 50}},
        {25.0f, "1/600", 24, "25/1", {0, 40, 80, 120}},
        {12.5f, "1/600", 48, "25/2", {0, 80, 160, 240}},
        {500.0f, "1/500", 1, "500/1", {0, 2, 4, 6}},
    };
    for (const Case& c : cases) {
        const std::string mov = folder + "movie.mov";
        Render(Job(mov, {line}, c.rate));
        movieprobe::Probe probe = movieprobe::ProbeMovie(mov);
        ASSERT_EQ(probe.streams.size(), 1u) << c.rate;
        EXPECT_EQ(probe.streams[0].timeBase, c.timeBase) << c.rate;
        EXPECT_EQ(probe.streams[0].frameRate, c.frameRate) << c.rate;
        EXPECT_EQ(movieprobe::Durations(probe), std::vector<int64_t>(4, c.duration)) << c.rate;

        const std::string wmv = folder + "movie.wmv";
        Rendered rendered = Render(Job(wmv, {line}, c.rate, RenderJob::kWindowsMedia));
        EXPECT_EQ(rendered.framesWritten, 4);
        probe = movieprobe::ProbeMovie(wmv);
        ASSERT_EQ(probe.streams.size(), 1u) << c.rate;
        EXPECT_EQ(probe.streams[0].codec, "wmv2");
        std::vector<int64_t> times;
        for (const movieprobe::Packet& packet : probe.packets)
            times.push_back(packet.milliseconds);
        EXPECT_EQ(times, c.wmvTimes) << c.rate;
    }
}

TEST(RenderDriver, TheLastWindowsMediaFrameLastsAFullFrame)
{
    const std::string folder = framefiles::Folder("lastframe");
    const std::string wmv = folder + "movie.wmv";
    Render(Job(wmv, {framefiles::WriteSequence(folder, "shot", 96, 16, 16)}, 24.0f, RenderJob::kWindowsMedia));
    // 96 frames at 24 fps last 4 s only if the last frame keeps its full 1/24 s; ending at its
    // start would give about 3.958 s.
    EXPECT_NEAR(movieprobe::ProbeMovie(wmv).seconds, 4.0, 0.0005);
}

// The same with frames read ahead on worker threads: a frame that fails is
// asked about at its turn, and the frames read ahead of an end are dropped.
TEST(RenderDriver, FrameErrorsSkipOrEnd)
{
    const std::string folder = framefiles::Folder("errors");
    const std::string line = framefiles::WriteSequence(folder, "shot", 3, 64, 48);
    // Frame 2 is missing, so frame 2 fails when its turn comes.
    std::filesystem::remove(folder + "shot.0002.tga");
    const std::string missing = folder + "shot.0002.tga";

    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        auto job = [&](const std::string& name, const std::vector<std::string>& lines) {
            return Job(folder + name, lines, 24.0f, RenderJob::kQuickTime, 64, threads);
        };
        // Yes skips the failed frame; the second message is the open question.
        Rendered skipped = Render(job("skip.mov", {line}), {ui::Answer::Yes});
        EXPECT_EQ(skipped.framesWritten, 2);
        EXPECT_EQ(skipped.frameCounter, 4);  // the missing frame counts; the last step finds the end
        ASSERT_EQ(skipped.shown.size(), 2u);
        EXPECT_EQ(skipped.shown[0].text, messages::With(messages::kFrameError, missing));
        EXPECT_FALSE(skipped.endedOnError);
        const movieprobe::Probe probe = movieprobe::ProbeMovie(folder + "skip.mov");
        // The frame after the skipped one takes the next slot, so the times stay evenly spaced.
        EXPECT_EQ(movieprobe::Times(probe), (std::vector<int64_t>{0, 25})) << "no gap where the frame was skipped";

        // No ends the render at the failed frame, leaving only frame 1 written, yet the result is
        // still Ok.
        Rendered ended = Render(job("end.mov", {line}), {ui::Answer::No});
        EXPECT_EQ(ended.result, RenderDriver::Result::Ok);
        EXPECT_TRUE(ended.endedOnError);
        ASSERT_EQ(ended.shown.size(), 1u);  // no open question after an error ended it
        EXPECT_EQ(movieprobe::ProbeMovie(folder + "end.mov").packets.size(), 1u);

        // Both frames fail and are skipped, so the driver reports that no frame was rendered and
        // leaves no movie file behind.
        Rendered none = Render(job("none.mov", {"\"" + folder + "absent.#.tga\" 1 2"}),
                               {ui::Answer::Yes, ui::Answer::Yes});
        EXPECT_TRUE(none.endedOnError);
        ASSERT_EQ(none.shown.size(), 3u);
        EXPECT_EQ(none.shown[2].text, messages::kNoFrameRendered);
        EXPECT_FALSE(std::filesystem::exists(folder + "none.mov"));
    }
}

TEST(RenderDriver, SmallerFramesArePaddedLargerOnesCut)
{
    const std::string folder = framefiles::Folder("pad");
    // Frame 2 is half height and frame 3 twice height; each is 64 wide like the movie, so neither
    // is scaled.
    framefiles::WriteTarga(folder + "f.1.tga", 64, 48, framefiles::TwoTone(64, 48, 0x000000, 0x000000));
    framefiles::WriteTarga(folder + "f.2.tga", 64, 24, framefiles::TwoTone(64, 24, 0x0000FF, 0x0000FF));
    framefiles::WriteTarga(folder + "f.3.tga", 64, 96, framefiles::TwoTone(64, 96, 0x00FF00, 0xFFFFFF));
    const std::string movie = folder + "pad.mov";
    RenderJob job = Job(movie, {"\"" + folder + "f.#.tga\" 1 3"});
    job.quality = RenderJob::kHigh;
    // Background 255 read as 0x00BBGGRR is pure red, so the rows below frame 2's blue picture come
    // out red.
    Render(std::move(job), {}, 255);  // 0x0000FF: red as a colour value 0x00BBGGRR

    auto frames = movieprobe::DecodeFrames(movie, 64, 48);
    ASSERT_EQ(frames.size(), 3u);
    // Frames are BGRA, 64 pixels to a row, top row first; index 0 is blue, 1 green, 2 red.
    auto pixel = [&](int frame, int x, int y) { return &frames[frame][(static_cast<size_t>(y) * 64 + x) * 4]; };
    const uint8_t* blue = pixel(1, 32, 10);
    EXPECT_GT(blue[0], 200);
    EXPECT_LT(blue[2], 60);
    const uint8_t* padding = pixel(1, 32, 40);
    EXPECT_LT(padding[0], 60);
    EXPECT_GT(padding[2], 200);
    // Only frame 3's top 48 rows are kept, and they are all green, so the white bottom half never
    // appears.
    const uint8_t* cut = pixel(2, 32, 40);  // the top half of the larger frame, green
    EXPECT_GT(cut[1], 200);
    EXPECT_LT(cut[2], 60);
}

// With frames read ahead the commands still act between frames: the frames
// waiting in the full queue are dropped, never written.
TEST(RenderDriver, PauseStopAndCancel)
{
    const std::string folder = framefiles::Folder("commands");
    const std::string line = framefiles::WriteSequence(folder, "shot", 8, 64, 48);
    // Long enough for the workers to fill the queue before the command.
    const auto letQueueFill = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };

    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        auto job = [&](const std::string& name) {
            return Job(folder + name, {line}, 24.0f, RenderJob::kQuickTime, 64, threads);
        };
        // Stop answered No stays paused until Pause is pressed again.
        bool sawPausedAfterNo = false;
        // Stop at turn 1 is answered No, and the render stays paused at turn 3 until the session
        // toggles pause. After that all 8 frames are written at even times.
        Rendered resumed = Render(job("resumed.mov"), {ui::Answer::No}, 0, [&](ui::RenderSession& session, int turn) {
            if (turn == 1) {
                letQueueFill();
                session.Stop();
            }
            if (turn == 3) {
                sawPausedAfterNo = session.Status().paused;
                session.TogglePause();
            }
        });
        EXPECT_TRUE(sawPausedAfterNo);
        EXPECT_EQ(resumed.framesWritten, 8);
        EXPECT_EQ(resumed.shown[0].text, messages::With(messages::kStopQuestion, folder + "resumed.mov"));
        EXPECT_EQ(movieprobe::Times(movieprobe::ProbeMovie(folder + "resumed.mov")),
                  (std::vector<int64_t>{0, 25, 50, 75, 100, 125, 150, 175}));

        // Stop at turn 2 answered Yes ends after 2 frames, and the frames waiting in the queue are
        // not written; the open question is then answered No.
        Rendered stopped = Render(job("stopped.mov"), {ui::Answer::Yes, ui::Answer::No}, 0,
                                  [&](ui::RenderSession& session, int turn) {
                                      if (turn == 2) {
                                          letQueueFill();
                                          session.Stop();
                                      }
                                  });
        EXPECT_EQ(stopped.result, RenderDriver::Result::Ok);
        EXPECT_EQ(stopped.framesWritten, 2);
        ASSERT_EQ(stopped.shown.size(), 2u);
        EXPECT_EQ(stopped.shown[1].text, messages::With(messages::kOpenMovie, folder + "stopped.mov"));
        EXPECT_EQ(movieprobe::ProbeMovie(folder + "stopped.mov").packets.size(), 2u);

        // Cancel answered Yes gives the Cancel result and leaves no movie file.
        Rendered cancelled = Render(job("cancelled.mov"), {ui::Answer::Yes}, 0,
                                    [&](ui::RenderSession& session, int turn) {
                                        if (turn == 2) {
                                            letQueueFill();
                                            session.Cancel();
                                        }
                                    });
        EXPECT_EQ(cancelled.result, RenderDriver::Result::Cancel);
        ASSERT_EQ(cancelled.shown.size(), 1u);
        EXPECT_EQ(cancelled.shown[0].text, messages::With(messages::kCancelQuestion, folder + "cancelled.mov"));
        EXPECT_FALSE(std::filesystem::exists(folder + "cancelled.mov"));
    }
}

TEST(RenderDriver, BitmapThatCannotBeCreatedEndsTheRender)
{
    const std::string folder = framefiles::Folder("bitmap");
    const std::string line = framefiles::WriteSequence(folder, "shot", 2, 64, 48);
    // The first bitmap creation fails, so the render ends before any frame is written, and the
    // message names the first frame's path.
    platform::bitmap::FailNextCreations(1);
    Rendered rendered = Render(Job(folder + "movie.mov", {line}));
    EXPECT_TRUE(rendered.endedOnError);
    EXPECT_EQ(rendered.framesWritten, 0);
    ASSERT_EQ(rendered.shown.size(), 1u);
    EXPECT_EQ(rendered.shown[0].text, messages::With(messages::kBitmapFailed, folder + "shot.0001.tga"));
}

// A window's event loop keeps running while a question is open, and its idle
// turns reach the driver: none of them may start another frame step.
TEST(RenderDriver, IdleTurnsDuringTheFrameErrorQuestionStartNoStep)
{
    class IdleWhileAsking : public ui::RecordingBackend {
    public:
        // The frame-error question calls OnIdle twice, as an event loop would, and checks that the
        // frame counter has not moved.
        ui::Answer ShowMessage(const ui::Message& message) override
        {
            const long long before = session->Status().frameCounter;
            session->OnIdle();
            session->OnIdle();
            EXPECT_EQ(session->Status().frameCounter, before) << message.text;
            return RecordingBackend::ShowMessage(message);
        }
        ui::RenderSession* session = nullptr;
    };
    const std::string folder = framefiles::Folder("reentry");
    const std::string line = framefiles::WriteSequence(folder, "a", 3, 64, 48);
    std::filesystem::remove(folder + "a.0002.tga");
    auto backend = std::make_unique<IdleWhileAsking>();
    IdleWhileAsking* asking = backend.get();
    asking->answers = {ui::Answer::Yes, ui::Answer::No};
    ui::ScopedBackend scope(std::move(backend));
    RenderDriver driver(Job(folder + "m.mov", {line}), 0);
    // The session pointer is set before the window starts, so every question can reach the driver.
    asking->session = &driver;
    ui::RunRenderWindow(driver);
    // Yes skips the missing frame 2 and No declines opening the movie, so 2 of the 3 frames are
    // written.
    EXPECT_EQ(driver.FramesWritten(), 2);
    ASSERT_EQ(asking->shown.size(), 2u);
    EXPECT_EQ(asking->shown[0].text, messages::With(messages::kFrameError, folder + "a.0002.tga"));
}
