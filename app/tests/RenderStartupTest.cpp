/*
 * Exercises the renderer in two ways: an in-process start-up through a recording user-interface
 * backend, and whole program runs in batch mode whose exit status, error stream and written movie
 * are checked. StartUp installs the recording backend for one StrobixApp. It lets a test edit the
 * parameters the dialog returns or cancel the render on a chosen turn, and it hands back what the
 * dialog was offered and every message box shown. Batch tests write frames and a script into a
 * per-test folder, run the program, then read the movie back with movieprobe to check packets,
 * widths, codecs and sample times. Expected statuses are 0 for a complete movie, 1 when the render
 * fails or stops on an error, 3 when frames were skipped or held, 2 for a refused thread count,
 * and 128 plus the number for a caught signal.
 */
#include "CommandLine.h"
#include "FrameFiles.h"
#include "Messages.h"
#include "MovieProbe.h"
#include "ProgramRun.h"
#include "RefusalReasons.h"
#include "Registry.h"
#include "StrobixApp.h"
#include "UserInterface.h"
#include "WideTiff.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;
namespace ui = platform::ui;
namespace reg = platform::registry;

namespace {

// Every call writes the same script.txt, so a new script replaces the one before. Each script line
// is a quoted frame path with #### for the frame number, then the first and last frame; 0 0 marks
// a single still image, which counts as one frame.
std::string WriteScript(const std::string& folder, const std::string& text)
{
    const std::string path = folder + "script.txt";
    std::ofstream(path) << text;
    return path;
}

// What one start-up leaves behind: its exit status, the parameters start-up offered the dialog,
// and the message boxes shown, in order.
struct Started {
    int status = 0;
    ui::RenderParameters proposed;
    std::vector<ui::Message> shown;
};

// Runs start-up in this process with a recording backend; edit changes the
// parameters the dialog returns.
Started StartUp(const std::string& script, std::function<void(ui::RenderParameters&)> edit = {},
                ui::DialogResult dialog = ui::DialogResult::Ok, std::vector<ui::Answer> answers = {},
                std::function<void(ui::RenderSession&, int)> beforeTurn = {})
{
    // The raw pointer is taken before ScopedBackend takes ownership, so the results can still be
    // read after the app runs. It stays valid because scope holds the backend until this function
    // returns, which is after Started is built.
    auto backend = std::make_unique<ui::RecordingBackend>();
    ui::RecordingBackend* recorder = backend.get();
    recorder->editParameters = std::move(edit);
    recorder->beforeTurn = std::move(beforeTurn);
    // dialog decides whether the parameters dialog ends with OK or Cancel. answers are handed out
    // in turn to the questions the app asks, such as whether to cancel a render.
    recorder->parametersResult = dialog;
    recorder->answers = std::move(answers);
    ui::ScopedBackend scope(std::move(backend));
    StrobixApp app;
    // With only -s, start-up reads the script, sizes the first frame, offers the dialog and checks
    // the chosen values. On OK it goes on to render.
    app.InitInstance(CommandLine({"-s", script}));
    // Status, proposal and messages are copied out while the recorder still exists.
    return Started{app.GetExitStatus(), recorder->proposed, recorder->shown};
}

}  // namespace

TEST(RenderStartup, ProposesWhatTheFirstFrameAndSettingsSay)
{
    // Each case writes only the first frame, 4 rows of the given width at 3 bytes a pixel, because
    // start-up sizes the script from that frame alone. b.tga never exists and still draws no
    // message.
    const std::string folder = framefiles::Folder("propose");
    struct Case { unsigned width; unsigned proposed; };
    // The proposed width is the first frame's width held between 16 and 2048: 3000 becomes 2048, 8
    // becomes 16, and 720 stays 720.
    for (const Case& c : {Case{3000, 2048}, Case{8, 16}, Case{720, 720}}) {
        framefiles::WriteTarga(folder + "a.0001.tga", c.width, 4, std::vector<uint8_t>(c.width * 4 * 3, 9));
        std::string script = WriteScript(folder, "\"" + folder + "a.####.tga\" 1 3\n\"" + folder + "b.tga\" 0 0\n");
        Started started = StartUp(script, {}, ui::DialogResult::Cancel);
        EXPECT_EQ(started.proposed.width, c.proposed);
        EXPECT_EQ(started.proposed.sequences, 2u);
        // Frames 1 to 3 of the sequence plus one still image give 4 frames in 2 sequences.
        EXPECT_EQ(started.proposed.frames, 4u);
        EXPECT_EQ(started.proposed.quality, 0);
        EXPECT_EQ(started.proposed.outputFormat, 0);
        // The default name is untitled.mov in the folder that XDG_DESKTOP_DIR names.
        EXPECT_EQ(started.proposed.movieFileName, std::string(std::getenv("XDG_DESKTOP_DIR")) + "/untitled.mov");
        EXPECT_NE(started.status, 0);  // the dialog was cancelled: no movie
        EXPECT_TRUE(started.shown.empty());
    }
}

TEST(RenderStartup, WithoutADesktopFolderTheMovieGoesToTheCurrentFolder)
{
    const std::string folder = framefiles::Folder("nodesktop");
    const std::string script = WriteScript(folder, framefiles::WriteSequence(folder, "a", 1, 64, 48));
    const std::string desktop = std::getenv("XDG_DESKTOP_DIR");
    // The variable is pointed at a folder that does not exist. It is put back before the
    // expectation, so a failure cannot leave it changed for later tests.
    setenv("XDG_DESKTOP_DIR", (folder + "no such desktop").c_str(), 1);
    Started started = StartUp(script, {}, ui::DialogResult::Cancel);
    setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
    // When the desktop folder is missing, the proposal falls back to the process's current folder.
    EXPECT_EQ(started.proposed.movieFileName, fs::current_path().string() + "/untitled.mov");
}

TEST(RenderStartup, ChosenParametersAreProposedAgain)
{
    const std::string folder = framefiles::Folder("remember");
    const std::string script = WriteScript(folder, framefiles::WriteSequence(folder, "a", 2, 64, 48));
    // The chosen movie's folder has to exist for the render to succeed, so out is made first.
    fs::create_directories(folder + "out");
    Started chosen = StartUp(script, [&](ui::RenderParameters& p) {
        p.frameRate = 23.976f;
        p.outputFormat = 1;
        p.quality = 2;
        p.width = 400;
        p.movieFileName = folder + "out/first.wmv";
    });
    ASSERT_EQ(chosen.status, 0);

    // A batch run neither takes nor keeps them.
    ProgramRun batch = RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(folder + "b.mov") + " --quality low");
    EXPECT_EQ(batch.status, 0) << batch.err;
    // The batch movie has the frames' own width, 64, not the remembered 400.
    EXPECT_EQ(movieprobe::ProbeMovie(folder + "b.mov").streams.at(0).width, 64);

    // The next start-up offers the values chosen in the first one. The name keeps the folder and
    // extension of the chosen movie but goes back to untitled, so out/first.wmv comes back as
    // out/untitled.wmv.
    Started next = StartUp(script, {}, ui::DialogResult::Cancel);
    EXPECT_FLOAT_EQ(next.proposed.frameRate, 23.976f);
    EXPECT_EQ(next.proposed.outputFormat, 1);
    EXPECT_EQ(next.proposed.quality, 2);
    EXPECT_EQ(next.proposed.width, 400u);
    EXPECT_EQ(next.proposed.movieFileName, folder + "out/untitled.wmv");
}

TEST(RenderStartup, FirstFrameAndParameterFailures)
{
    const std::string folder = framefiles::Folder("fail");
    // Two readable frames for the cases that fail on dialog values; the returned script line is
    // not needed because good is built by hand below.
    framefiles::WriteSequence(folder, "a", 2, 64, 48);
    // Plain text under a .tga name gets past the extension but not the Targa reader.
    std::ofstream(folder + "bad.0001.tga") << "not a targa file at all";
    // An extension that no reader claims.
    std::ofstream(folder + "x.0001.unknown") << "????";
    // A DPX header of 2 x 2 pixels of 32-bit float R, G, B samples.
    std::string floats(2048 + 48, '\0');
    floats.replace(0, 4, "SDPX");
    floats[6] = 8;                 // pixels at 2048
    floats[771] = 1;               // one element
    floats[775] = floats[779] = 2; // 2 x 2
    floats[800] = 50;              // R, G, B
    floats[803] = 32;              // bit size
    // The whole string is written, embedded zero bytes included.
    std::ofstream(folder + "float.0001.dpx", std::ios::binary) << floats;
    struct Case {
        std::string script;
        std::function<void(ui::RenderParameters&)> edit;
        std::string message;
    };
    const std::string good = "\"" + folder + "a.####.tga\" 1 2\n";
    // A frame failure is told in two lines: what start-up could not do with the first frame, then
    // why. A frame of no known format fails at reading, while a known format that the reader
    // refuses fails at sizing. Rates of 0, 500.01 and -1 are refused, and 500 is accepted in the
    // width test, so 500 is the inclusive upper bound. Quality 3 ends start-up with a nonzero
    // status but shows nothing.
    const Case cases[] = {
        {"\"" + folder + "x.####.unknown\" 1 1\n", {},
         messages::With(messages::kCannotReadFirstFrame, folder + "x.0001.unknown") + "\n" +
             messages::kFrameUnknownFormat},
        {"\"" + folder + "bad.####.tga\" 1 1\n", {},
         messages::With(messages::kCannotSizeFirstFrame, folder + "bad.0001.tga") + "\n" +
             messages::With(messages::With(messages::kFrameRefused, "Targa"), pixio::reasons::kUnknownImageType)},
        {"\"" + folder + "float.####.dpx\" 1 1\n", {},
         messages::With(messages::kCannotSizeFirstFrame, folder + "float.0001.dpx") + "\n" +
             messages::With(messages::With(messages::kFrameRefused, "DPX"), pixio::reasons::kFloatSamples)},
        {"\"" + folder + "gone.####.tga\" 1 1\n", {},
         messages::With(messages::kCannotSizeFirstFrame, folder + "gone.0001.tga") + "\n" + messages::kFrameMissing},
        {good, [](ui::RenderParameters& p) { p.frameRate = 0; }, messages::kInvalidFrameRate},
        {good, [](ui::RenderParameters& p) { p.frameRate = 500.01f; }, messages::kInvalidFrameRate},
        {good, [](ui::RenderParameters& p) { p.frameRate = -1; }, messages::kInvalidFrameRate},
        {good, [&](ui::RenderParameters& p) { p.movieFileName.clear(); }, messages::kInvalidMovieName},
        {good, [](ui::RenderParameters& p) { p.quality = 3; }, ""},
    };
    for (const Case& c : cases) {
        // The dialog is accepted in every case, so each failure comes from the script or the
        // edited values.
        Started started = StartUp(WriteScript(folder, c.script), c.edit);
        EXPECT_NE(started.status, 0) << c.message;
        // An empty message marks the case that must fail without any message box.
        if (c.message.empty()) {
            EXPECT_TRUE(started.shown.empty());
            continue;
        }
        // Exactly one box, captioned with the application name.
        ASSERT_EQ(started.shown.size(), 1u) << c.message;
        EXPECT_EQ(started.shown[0].text, c.message);
        EXPECT_EQ(started.shown[0].caption, messages::kAppName);
    }
}

TEST(RenderStartup, WidthRoundsDownAndCancelRemovesTheMovie)
{
    const std::string folder = framefiles::Folder("width");
    const std::string script = WriteScript(folder, framefiles::WriteSequence(folder, "a", 2, 64, 48));
    const std::string movie = folder + "out.mov";
    // The movie type is set too: the settings may remember another one.
    Started rendered = StartUp(script, [&](ui::RenderParameters& p) {
        // 1023 comes out as 1020 in the probed stream, the largest multiple of 4 not above it. A
        // rate of 500 frames a second is still accepted.
        p.width = 1023;
        p.frameRate = 500;
        p.outputFormat = 0;
        p.movieFileName = movie;
    });
    EXPECT_EQ(rendered.status, 0);
    movieprobe::Probe probe = movieprobe::ProbeMovie(movie);
    ASSERT_EQ(probe.streams.size(), 1u);
    EXPECT_EQ(probe.streams[0].width, 1020);

    Started cancelled = StartUp(script, [&](ui::RenderParameters& p) {
                                    p.outputFormat = 0;
                                    p.movieFileName = movie;
                                },
                                ui::DialogResult::Ok, {ui::Answer::Yes}, [](ui::RenderSession& session, int turn) {
                                    if (turn == 2)
                                        session.Cancel();
                                });
    // A cancelled render leaves nothing at the chosen name, and the only box shown is the cancel
    // question naming that movie.
    EXPECT_FALSE(fs::exists(movie));
    EXPECT_NE(cancelled.status, 0);
    ASSERT_EQ(cancelled.shown.size(), 1u);
    EXPECT_EQ(cancelled.shown[0].text, messages::With(messages::kCancelQuestion, movie));
}

// Counts every place where part starts in text, overlapping ones included, because each search
// resumes one character after the last find; "aaa" holds "aa" twice.
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(RenderProgram, BatchRendersBothFormats)
{
    const std::string folder = framefiles::Folder("batch");
    const std::string script = WriteScript(folder, framefiles::WriteSequence(folder, "a", 3, 64, 48));
    ProgramRun mov = RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(folder + "a.mov") + " --fps 24");
    EXPECT_EQ(mov.status, 0) << mov.err << mov.out;
    // The created message names the movie. The 100% progress line must come before it, appear
    // exactly once, and never count more frames than the total.
    EXPECT_NE(mov.err.find(messages::With(messages::kMovieCreated, folder + "a.mov")), std::string::npos);
    EXPECT_EQ(movieprobe::ProbeMovie(folder + "a.mov").packets.size(), 3u);
    EXPECT_LT(mov.err.find("strobix: 100% (3 of 3 frames)\n"), mov.err.find(messages::With(messages::kMovieCreated, folder + "a.mov")))
        << "where the render ended comes before the messages that end it" << mov.err;
    EXPECT_EQ(CountOf(mov.err, "100%"), 1u) << mov.err;
    EXPECT_EQ(mov.err.find("(4 of 3"), std::string::npos) << "never more frames than the total";

    // The .wmv name gives the wmv2 codec, one packet per frame.
    ProgramRun wmv = RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(folder + "a.wmv") + " --quality low");
    EXPECT_EQ(wmv.status, 0) << wmv.err;
    movieprobe::Probe probe = movieprobe::ProbeMovie(folder + "a.wmv");
    ASSERT_EQ(probe.streams.size(), 1u);
    EXPECT_EQ(probe.streams[0].codec, "wmv2");
    EXPECT_EQ(probe.packets.size(), 3u);

    // A width of 15 is below the allowed 16 to 2048, so the run is refused and no movie file is
    // made.
    ProgramRun refused = RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(folder + "b.mov") + " --width 15");
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.err.find("Please enter an integer between 16 and 2048."), std::string::npos);
    EXPECT_FALSE(fs::exists(folder + "b.mov"));
}

TEST(RenderProgram, FailedFramesAreToldAsRangesWithTheirReason)
{
    const std::string folder = framefiles::Folder("skipped");
    const std::string line = framefiles::WriteSequence(folder, "a", 6, 64, 48);
    const std::string sequence = folder + "a.####.tga";
    // A good frame's bytes, cut short below to make truncated frames.
    const std::string good = ReadFile(folder + "a.0001.tga");
    struct Case {
        std::string name;
        std::function<void()> damage;  // to frames 3 and 4 of six
        std::string reason;
    };
    // Each damage makes frames 3 and 4 fail for a different reason. The two neighbouring failures
    // are told as a single range, 3–4 with an en dash.
    const Case cases[] = {
        {"missing", [&] { fs::remove(folder + "a.0003.tga"); fs::remove(folder + "a.0004.tga"); },
         messages::kFrameMissing},
        {"folders", [&] {
             // A folder at a frame's name must be told apart from a missing file.
             for (const char* name : {"a.0003.tga", "a.0004.tga"}) {
                 fs::remove(folder + name);
                 fs::create_directory(folder + name);
             }
         }, messages::kFrameIsFolder},
        {"empty", [&] { std::ofstream(folder + "a.0003.tga"); std::ofstream(folder + "a.0004.tga"); },
         messages::kFrameEmpty},
        {"truncated", [&] {
             // 40 and 100 bytes of a 64 by 48 frame: present and non-empty, but cut short.
             std::ofstream(folder + "a.0003.tga", std::ios::binary) << good.substr(0, 40);
             std::ofstream(folder + "a.0004.tga", std::ios::binary) << good.substr(0, 100);
         }, messages::kFrameUnreadable},
    };
    for (const Case& c : cases) {
        // The folders case leaves directories at the frame names, and these must go before
        // WriteSequence can write files there again.
        for (const char* name : {"a.0003.tga", "a.0004.tga"})
            if (fs::is_directory(folder + name))
                fs::remove(folder + name);
        // All six frames are rewritten so that each case starts from a whole sequence.
        framefiles::WriteSequence(folder, "a", 6, 64, 48);
        c.damage();
        const std::string script = WriteScript(folder, line);
        const std::string movie = folder + c.name + ".mov";
        ProgramRun run = RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(movie) + " --fps 24");
        // Status 3: the movie was made, but frames were skipped.
        EXPECT_EQ(run.status, 3) << c.name << run.err;
        const std::string range = "frames 3\u20134 of " + sequence;
        EXPECT_NE(run.err.find(messages::With(messages::With(messages::kFramesSkipped, range), c.reason)),
                  std::string::npos) << c.name << run.err;
        // One warning covers both frames, not one per frame, and batch mode asks no question.
        EXPECT_EQ(CountOf(run.err, "tga skipped:"), 1u) << run.err;
        EXPECT_EQ(run.err.find("continue?"), std::string::npos) << "a question nobody can answer";
        // Four frames at 24 a second last 4/24 = 0.1667 s, told as 0.167 s.
        EXPECT_NE(run.err.find("Frames written: 4; frames skipped: " + range + "; movie duration: 0.167 s."),
                  std::string::npos) << run.err;
        EXPECT_EQ(movieprobe::ProbeMovie(movie).packets.size(), 4u);
    }
    for (const char* name : {"a.0003.tga", "a.0004.tga"})
        if (fs::is_directory(folder + name))
            fs::remove(folder + name);
    // Leaves a whole six-frame sequence for the runs below.
    framefiles::WriteSequence(folder, "a", 6, 64, 48);

    // A mistyped OUT: one warning for every frame past the last.
    const std::string typo = WriteScript(folder, "\"" + sequence + "\" 1 20000\n");
    // Frames 7 to 20000 do not exist, and they are told as one range rather than 19994 warnings.
    ProgramRun run = RunStrobix("--batch -s " + Quote(typo) + " -o " + Quote(folder + "typo.mov"));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(CountOf(run.err, "tga skipped:"), 1u);
    EXPECT_NE(run.err.find("frames 7\u201320000 of " + sequence + " skipped: missing"), std::string::npos) << run.err;

    // An unknown format and a missing still image, single frames.
    std::ofstream(folder + "noise.bin") << "\x13\x37 random bytes of no format";
    // Single files with no #### are told by their own path, not as a frame of a sequence.
    const std::string mixed = WriteScript(folder, "\"" + folder + "a.####.tga\" 1 2\n\"" + folder + "noise.bin\" 0 0\n\"" +
                                                      folder + "gone.tga\" 0 0\n");
    run = RunStrobix("--batch -s " + Quote(mixed) + " -o " + Quote(folder + "mixed.mov"));
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find(folder + "noise.bin skipped: " + messages::kFrameUnknownFormat), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(folder + "gone.tga skipped: missing"), std::string::npos) << run.err;
}

// With --missing hold a frame that cannot be read leaves the frame before it
// on screen for its time: the .mov's sample lasts longer (the last one too),
// the .wmv repeats the frame.
TEST(RenderProgram, MissingFramesHeldKeepTheMovieLength)
{
    const std::string folder = framefiles::Folder("held");
    const std::string script = WriteScript(folder, framefiles::WriteSequence(folder, "a", 6, 64, 48));
    // Frames 3, 4 and 6 go: a range in the middle and the last frame.
    for (const char* gone : {"a.0003.tga", "a.0004.tga", "a.0006.tga"})
        fs::remove(folder + gone);
    const std::string sequence = folder + "a.####.tga";
    const std::string held = "frames 3\u20134 of " + sequence;

    // The rate is given: without --fps a batch run takes the framerate setting.
    ProgramRun mov =
        RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(folder + "a.mov") + " --missing hold --fps 24");
    EXPECT_EQ(mov.status, 3) << mov.err;
    EXPECT_NE(mov.err.find(messages::With(messages::With(messages::kFramesHeld, held), messages::kFrameMissing)),
              std::string::npos) << mov.err;
    // Only frames 1, 2 and 5 are written. Each held range is listed, yet the movie keeps six
    // frames' length, 6/24 = 0.250 s.
    EXPECT_NE(mov.err.find("Frames written: 3; frames skipped: " + held + " (the frame before held), frame 6 of " +
                           sequence + " (the frame before held); movie duration: 0.250 s."),
              std::string::npos) << mov.err;
    const movieprobe::Probe probe = movieprobe::ProbeMovie(folder + "a.mov");
    // At 24 a second one frame lasts 25 ticks. Frame 1 lasts 25, frame 2 covers frames 2 to 4 for
    // 75, and frame 5 covers 5 and 6 for 50, starting at 0, 25 and 100.
    EXPECT_EQ(movieprobe::Durations(probe), (std::vector<int64_t>{25, 75, 50}));
    EXPECT_EQ(movieprobe::Times(probe), (std::vector<int64_t>{0, 25, 100}));

    ProgramRun wmv =
        RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(folder + "a.wmv") + " --missing hold --fps 24");
    EXPECT_EQ(wmv.status, 3) << wmv.err;
    // The .wmv gets one packet for each of the six frames, with the frame before repeated.
    EXPECT_EQ(movieprobe::ProbeMovie(folder + "a.wmv").packets.size(), 6u);
    const auto frames = movieprobe::DecodeFrames(folder + "a.wmv", 64, 48);
    ASSERT_EQ(frames.size(), 6u);
    // Decoded frames 2 and 4 (indices 1 and 3) match above 40 dB PSNR.
    EXPECT_GT(movieprobe::Psnr(frames[1], frames[3]), 40.0) << "frame 2 stands in for frames 3 and 4";

    ProgramRun skipped = RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(folder + "b.mov") + " --fps 24");
    // Without --missing hold, the three written frames each keep one frame's time, 25 ticks, and
    // the movie is shorter.
    EXPECT_EQ(movieprobe::Durations(movieprobe::ProbeMovie(folder + "b.mov")), (std::vector<int64_t>{25, 25, 25}));
}

// Frames read ahead on worker threads, and .wmv groups of pictures encoded
// side by side, give the very movie the sequential render writes, skipped
// frame and all.
TEST(RenderProgram, EveryThreadCountWritesTheSameMovie)
{
    const std::string folder = framefiles::Folder("threads");
    const std::string script = WriteScript(folder, framefiles::WriteSequence(folder, "a", 30, 96, 64));
    // One missing frame makes every run end with status 3 and puts a skip message in each log to
    // compare.
    fs::remove(folder + "a.0004.tga");
    for (const char* format : {"mov", "wmv"}) {
        const std::string sequential = folder + "t1." + format;
        // The one-thread run gives the reference movie and log for each format.
        ProgramRun one = RunStrobix("--batch --threads 1 -s " + Quote(script) + " -o " + Quote(sequential));
        ASSERT_EQ(one.status, 3) << one.err;
        for (const char* threads : {"2", "3", "4"}) {
            const std::string movie = folder + "t" + threads + "." + format;
            ProgramRun run = RunStrobix("--batch --threads " + std::string(threads) + " -s " + Quote(script) + " -o " +
                                        Quote(movie));
            EXPECT_EQ(run.status, 3) << run.err;
            std::string told = run.err;
            // The movie's name is swapped for the reference's so the logs can be compared.
            // Searching again from the same position ends because the reference name does not
            // contain this movie's name.
            for (size_t at = told.find(movie); at != std::string::npos; at = told.find(movie, at))
                told.replace(at, movie.size(), sequential);
            EXPECT_EQ(told, one.err) << "the same messages in the same order";
            // The files must be identical byte for byte, not merely decode alike.
            EXPECT_EQ(ReadFile(movie), ReadFile(sequential)) << threads << " threads";
        }
    }
    // 0 threads is refused with status 2; the allowed range is 1 to 64.
    ProgramRun refused = RunStrobix("--batch --threads 0 -s " + Quote(script));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--threads takes a whole number from 1 to 64, not 0"), std::string::npos) << refused.err;
}

// A frame whose sizes wrap 32-bit arithmetic (a TIFF row of gigabytes in a
// few hundred kilobytes) is refused and told; the frames around it are
// rendered.
TEST(RenderProgram, FrameTooWideForAnyBufferIsSkipped)
{
    const std::string folder = framefiles::Folder("wide");
    for (const char* frame : {"w.0001.tif", "w.0003.tif"})
        ASSERT_EQ(std::system(("convert -size 64x48 gradient:red-blue -depth 8 " + Quote(folder + frame)).c_str()), 0);
    // Frame 2 must be told as unreadable, leaving 2 packets from frames 1 and 3.
    ASSERT_TRUE(widetiff::WriteWideTiff(widetiff::kWideGrey16, folder + "w.0002.tif"));
    const std::string script = WriteScript(folder, "\"" + folder + "w.####.tif\" 1 3\n");
    const std::string movie = folder + "wide.mov";
    ProgramRun run = RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(movie) + " --fps 24");
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("frame 2 of " + folder + "w.####.tif skipped: " + messages::kFrameUnreadable),
              std::string::npos)
        << run.err;
    EXPECT_EQ(movieprobe::ProbeMovie(movie).packets.size(), 2u);
}

TEST(RenderProgram, StopOnErrorEndsTheRenderKeepingTheMovie)
{
    const std::string folder = framefiles::Folder("stoponerror");
    const std::string script = WriteScript(folder, framefiles::WriteSequence(folder, "a", 3, 64, 48));
    // The second of three frames is missing, so --stop-on-error ends the render there with status
    // 1.
    fs::remove(folder + "a.0002.tga");
    ProgramRun stop = RunStrobix("--batch --stop-on-error -s " + Quote(script) + " -o " + Quote(folder + "stop.mov"));
    EXPECT_EQ(stop.status, 1);
    // The stop message names the frame file itself, not the sequence, with the reason after it.
    const std::string said = messages::With(messages::kFrameRenderStopped, folder + "a.0002.tga");
    EXPECT_NE(stop.err.find(messages::With(said, messages::kFrameMissing)), std::string::npos) << stop.err;
    // The kept message names the movie and the number of frames kept, 1, matching the single
    // packet in the file.
    const std::string kept = messages::With(messages::kKeptBeforeError, folder + "stop.mov");
    EXPECT_NE(stop.err.find(messages::With(kept, "1")), std::string::npos) << stop.err;
    EXPECT_EQ(movieprobe::ProbeMovie(folder + "stop.mov").packets.size(), 1u);
}

// The size of the hidden file a render is writing for movie, 0 when there
// is none.
uintmax_t WrittenSoFar(const std::string& folder, const std::string& movie)
{
    // A render writes under a hidden name made of a dot, the movie's file name, a dot and more.
    // For long2.mov the prefix is .long2.mov., and rfind at position 0 tests that a name starts
    // with it. The first match's size is returned.
    const std::string prefix = "." + fs::path(movie).filename().string() + ".";
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::error_code error;
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return entry.file_size(error);
    }
    return 0;
}

bool HiddenFilesLeft(const std::string& folder)
{
    // Any entry whose name begins with a dot counts, such as a render's unfinished file.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string()[0] == '.')
            return true;
    return false;
}

TEST(RenderProgram, SignalsStopTheRenderKeepingAPlayableMovie)
{
    const std::string folder = framefiles::Folder("interrupt");
    std::string lines;
    const std::string line = framefiles::WriteSequence(folder, "a", 10, 320, 240);
    // 2000 copies of a ten-frame 320 by 240 line give 20000 frames, far more than can be written
    // before the signal arrives.
    for (int i = 0; i < 2000; ++i)
        lines += line;
    const std::string script = WriteScript(folder, lines);
    struct Case { int signal; int status; bool movieLeft; };
    // Caught signals exit with 128 plus the signal number (SIGINT 2 gives 130, SIGTERM 15 gives
    // 143, SIGHUP 1 gives 129) and leave a playable movie. SIGKILL cannot be caught, so the child
    // does not exit normally, the status reads -1, and no movie takes the name.
    const Case cases[] = {{SIGINT, 130, true}, {SIGTERM, 143, true}, {SIGHUP, 129, true}, {SIGKILL, -1, false}};
    for (const Case& c : cases) {
        const std::string movie = folder + "long" + std::to_string(c.signal) + ".mov";
        const std::string err = folder + "err" + std::to_string(c.signal) + ".txt";
        // The child's error stream goes to the err file, which is read after the child ends.
        pid_t child = StartStrobix({"--batch", "-s", script, "-o", movie}, err);
        ASSERT_GT(child, 0);
        // The stop handler is in place before the first frame creates the
        // movie: wait for frames to be written, then send the signal.
        for (int i = 0; i < 6000 && WrittenSoFar(folder, movie) < 200000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The wait above allows up to 6000 × 10 ms, 60 s, for 200000 bytes to be written.
        ASSERT_GE(WrittenSoFar(folder, movie), 200000u);
        EXPECT_FALSE(fs::exists(movie)) << "the movie takes its name only when complete";
        kill(child, c.signal);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.signal;
        EXPECT_EQ(fs::exists(movie), c.movieLeft) << c.signal;
        if (!c.movieLeft)
            continue;
        // After a caught signal the hidden file has become the movie, and nothing hidden remains.
        EXPECT_FALSE(HiddenFilesLeft(folder));
        movieprobe::Probe probe = movieprobe::ProbeMovie(movie);
        ASSERT_TRUE(probe.ok);
        EXPECT_GT(probe.packets.size(), 0u);
        // Fewer than 20000 packets shows that the render stopped early.
        EXPECT_LT(probe.packets.size(), 20000u);
        // The stop message names the movie and the packet count it holds, and no created message
        // appears.
        const std::string said = messages::With(messages::With(messages::kStoppedBySignal, movie),
                                                std::to_string(probe.packets.size()));
        EXPECT_NE(ReadFile(err).find(said), std::string::npos) << ReadFile(err);
        EXPECT_EQ(ReadFile(err).find("created"), std::string::npos);
    }
}

TEST(RenderProgram, WriteErrorsEndTheRenderLeavingNoFileAtTheMovieName)
{
    const std::string folder = framefiles::Folder("writeerror");
    const std::string script = WriteScript(folder, framefiles::WriteSequence(folder, "a", 12, 320, 240));
    struct Case { std::string movie; bool existing; };
    // Each format is tried both with a new name and over an earlier file.
    const Case cases[] = {{"full.mov", false}, {"full.wmv", false}, {"old.mov", true}, {"old.wmv", true}};
    for (const Case& c : cases) {
        const std::string movie = folder + c.movie;
        // An earlier file at the movie name must survive a failed render unchanged.
        if (c.existing)
            std::ofstream(movie) << "an earlier movie";
        // A file-size limit makes every write past it fail as a full disk does.
        ProgramRun run = RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(movie), 12000);
        EXPECT_EQ(run.status, 1) << c.movie << run.err;
        // The error names the movie, followed on the next line by the system text for EFBIG, which
        // a write past the file-size limit returns.
        EXPECT_NE(run.err.find(messages::With(messages::kCannotWriteMovie, movie) + "\n" + std::strerror(EFBIG)),
                  std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("created as"), std::string::npos) << run.err;
        // libav's own log lines, tagged [mov or [asf, must not reach the error stream.
        EXPECT_EQ(run.err.find("[mov"), std::string::npos) << "libav's log reached the user: " << run.err;
        EXPECT_EQ(run.err.find("[asf"), std::string::npos) << "libav's log reached the user: " << run.err;
        EXPECT_EQ(fs::exists(movie), c.existing) << c.movie;
        if (c.existing) {
            EXPECT_EQ(ReadFile(movie), "an earlier movie");
        }
        // No unfinished hidden file is left after the failure.
        EXPECT_FALSE(HiddenFilesLeft(folder)) << c.movie;
    }
}

TEST(RenderProgram, MovieFileThatCannotBeCreated)
{
    const std::string folder = framefiles::Folder("cannotcreate");
    const std::string script = WriteScript(folder, framefiles::WriteSequence(folder, "a", 2, 64, 48));
    // A folder named taken.mov puts a directory at that movie path.
    fs::create_directories(folder + "taken.mov");
    struct Case { std::string movie; int error; };
    // The expected errno for each path: a missing parent folder gives ENOENT, a directory at the
    // name gives EISDIR, and a new file in /proc gives ENOENT.
    const Case cases[] = {{folder + "missing/a.mov", ENOENT}, {folder + "taken.mov", EISDIR}, {"/proc/x.mov", ENOENT}};
    for (const Case& c : cases) {
        ProgramRun run = RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(c.movie));
        EXPECT_EQ(run.status, 1) << c.movie;
        // The message is the fixed text, a line break, then the path, a colon and the system's
        // text for that errno.
        const std::string said = std::string(messages::kCannotCreateMovieFile) + "\n" + c.movie + ": " + std::strerror(c.error);
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    }
    // The folder at the movie name is left in place.
    EXPECT_TRUE(fs::is_directory(folder + "taken.mov"));
}

TEST(RenderProgram, OutputNameRefusedOrFollowedByTheFormat)
{
    const std::string folder = framefiles::Folder("outputname");
    const std::string script = WriteScript(folder, framefiles::WriteSequence(folder, "a", 3, 64, 48));
    const std::string frame = folder + "a.0002.tga";
    const std::string frameBytes = ReadFile(frame);
    fs::create_directories(folder + "sub");
    struct Case {
        std::string options;
        std::string movie;  // the file the movie is written to, empty when refused
        std::string codec;
        std::string message;
    };
    // Builds the wrong-extension message from the movie name and the extension the format
    // requires.
    const auto wrong = [](const std::string& name, const char* extension) {
        return messages::With(messages::With(messages::kWrongMovieExtension, name), extension);
    };
    // Naming an input frame or the script as the movie is refused, even when reached through
    // sub/... Extensions match in any letter case. Without --format the extension picks the
    // format, and .avi is refused with mov as the required extension.
    const Case cases[] = {
        {"-o " + Quote(frame), "", "", messages::With(messages::kMovieIsInput, frame)},
        {"-o " + Quote(folder + "sub/../a.0003.tga") + " --format mov", "", "",
         messages::With(messages::kMovieIsInput, folder + "sub/../a.0003.tga")},
        {"-o " + Quote(script), "", "", messages::With(messages::kMovieIsInput, script)},
        {"-o " + Quote(folder + "x.WMV"), folder + "x.WMV", "wmv2", ""},
        {"-o " + Quote(folder + "y.Mov") + " --format mov", folder + "y.Mov", "mjpeg", ""},
        {"-o " + Quote(folder + "x.avi"), "", "", wrong(folder + "x.avi", "mov")},
        {"-o " + Quote(folder + "clip.mov") + " --format wmv", "", "", wrong(folder + "clip.mov", "wmv")},
    };
    for (const Case& c : cases) {
        ProgramRun run = RunStrobix("--batch -s " + Quote(script) + " " + c.options);
        // An empty movie marks a refused case, which must give status 1 and its message.
        if (c.movie.empty()) {
            EXPECT_EQ(run.status, 1) << c.options;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << c.options << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 0) << c.options << run.err;
        movieprobe::Probe probe = movieprobe::ProbeMovie(c.movie);
        ASSERT_EQ(probe.streams.size(), 1u) << c.options;
        // .wmv names are written with wmv2 and .mov names with mjpeg.
        EXPECT_EQ(probe.streams[0].codec, c.codec) << c.options;
    }
    // Refused runs must not touch the inputs: a.0002 keeps its bytes, a.0003 keeps its size, and
    // the script keeps its pattern.
    EXPECT_EQ(ReadFile(frame), frameBytes);
    EXPECT_EQ(ReadFile(folder + "a.0003.tga").size(), frameBytes.size());
    EXPECT_NE(ReadFile(script).find("a.####.tga"), std::string::npos);
    // Nor may a refused name leave a file behind.
    EXPECT_FALSE(fs::exists(folder + "x.avi"));
    EXPECT_FALSE(fs::exists(folder + "clip.mov"));
}

TEST(RenderProgram, WithoutTheMovieEngine)
{
    const std::string folder = framefiles::Folder("noengine");
    const std::string script = WriteScript(folder, framefiles::WriteSequence(folder, "a", 2, 64, 48));
    fs::create_directories(folder + "empty1");
    fs::create_directories(folder + "empty2");
    {
        reg::RegistryKey key;
        // The registry values the program reads for the movie engine are pointed at two empty
        // folders, so no engine is found.
        ASSERT_EQ(key.Create(reg::Hive::LocalMachine, "Software\\Apple Computer, Inc.\\QuickTime"), reg::Status::Success);
        key.SetString("QTSysDir", folder + "empty1");
        key.SetString("QTExtDir", folder + "empty2");
    }
    ProgramRun run = RunStrobix("--batch -s " + Quote(script) + " -o " + Quote(folder + "a.mov"));
    {
        reg::RegistryKey key;
        key.Create(reg::Hive::LocalMachine, "Software\\Apple Computer, Inc.\\QuickTime");
        key.DeleteValue("QTSysDir");
        key.DeleteValue("QTExtDir");
    }
    // Without the engine the batch run fails, tells which program to install, and says that no
    // movie was made.
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("strobix: To use Strobix, you need to install the following program(s):"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("    - QuickTime Player"), std::string::npos);
    EXPECT_NE(run.err.find("Could not create movie from the image file(s)!"), std::string::npos);
}
