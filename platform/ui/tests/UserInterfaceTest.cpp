/*
 * Google Test cases for the user interface layer: the terminal backend's message prompts,
 * parameter dialog and render window, the batch backend's answers and width limits, scoped backend
 * swapping, progress text, message printing, movie extensions, display server detection and
 * loading the windows module. Terminal tests run the backend on in-memory streams through
 * WithTerminal and inspect what it wrote. The display server test changes DISPLAY, WAYLAND_DISPLAY
 * and XDG_RUNTIME_DIR in the process environment. The windows module test expects Qt Widgets not
 * to be loaded yet when it starts.
 */
#include "BatchBackend.h"
#include "DisplayServer.h"
#include "ProgressLine.h"
#include "RecordingBackend.h"
#include "TerminalBackend.h"
#include "UserInterface.h"
#include "WindowsModule.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace platform::ui;

namespace {

// Runs action on a terminal backend fed with typed input; returns what the
// backend wrote at its prompts.
template <typename Action>
std::string WithTerminal(const std::string& typed, Action action)
{
    // An empty input is a one-byte buffer whose byte is read away at once, leaving the stream at
    // end of file, since fmemopen may refuse a size of zero.
    std::string input = typed.empty() ? std::string(1, '\0') : typed;
    FILE* in = fmemopen(input.data(), typed.size() ? typed.size() : 1, "r");
    if (typed.empty())
        std::fgetc(in);
    char* outText = nullptr;
    size_t outSize = 0;
    // open_memstream grows a malloc'd buffer; outText and outSize hold the final text only after
    // the stream is closed.
    FILE* out = open_memstream(&outText, &outSize);
    {
        // The backend lives in its own scope so that it is destroyed before either stream is
        // closed.
        TerminalBackend backend(in, out);
        action(backend);
    }
    std::fclose(in);
    std::fclose(out);
    // Read only after fclose, which updates outText and outSize; the buffer is released with free
    // because the stream allocated it.
    std::string prompt(outText, outSize);
    free(outText);
    return prompt;
}

Answer AskTerminal(const std::string& typed, Buttons buttons, std::string& prompt)
{
    Answer answer = Answer::Ok;
    prompt = WithTerminal(typed, [&](TerminalBackend& backend) {
        answer = backend.ShowMessage(Message{"Continue?", "Strobix", buttons, Icon::Question});
    });
    return answer;
}

// Every parameter test starts from these values; the 49 frames are what the prompt check looks
// for.
RenderParameters Proposal()
{
    RenderParameters parameters;
    parameters.frameRate = 24.0f;
    parameters.movieFileName = "/home/u/Desktop/untitled.mov";
    parameters.width = 720;
    parameters.sequences = 2;
    parameters.frames = 49;
    return parameters;
}

}  // namespace

TEST(TerminalBackend, ReadsAnswersAndAsksAgainOnNonsense)
{
    struct Case { const char* typed; Buttons buttons; Answer answer; int prompts; };
    // Each case gives the typed lines, the choice offered, the answer expected and how often the
    // prompt should appear. "maybe" and then "c" are refused under YesNo, so "yes" is the third
    // prompt; end of input yields No, or Cancel when it is offered.
    const Case cases[] = {
        {"y\n", Buttons::YesNo, Answer::Yes, 1},
        {"No\n", Buttons::YesNo, Answer::No, 1},
        {"maybe\nc\nyes\n", Buttons::YesNo, Answer::Yes, 3},   // 'c' is no choice here
        {"c\n", Buttons::YesNoCancel, Answer::Cancel, 1},
        {"", Buttons::YesNo, Answer::No, 1},                   // end of input: the safe answer
        {"", Buttons::YesNoCancel, Answer::Cancel, 1},
        {"\n", Buttons::Ok, Answer::Ok, 1},
    };
    for (const Case& c : cases) {
        std::string prompt;
        EXPECT_EQ(AskTerminal(c.typed, c.buttons, prompt), c.answer) << c.typed;
        size_t prompts = 0;
        // Prompts are counted by their '[' characters, one per bracketed choice list printed.
        for (size_t at = prompt.find('['); at != std::string::npos; at = prompt.find('[', at + 1))
            ++prompts;
        EXPECT_EQ(prompts, static_cast<size_t>(c.prompts)) << c.typed;
    }
}

TEST(BatchBackend, AnswersByRuleOrSafeDefault)
{
    BatchBackend plain;
    // Without a rule, YesNo gets No and Ok gets Ok; with a rule, the rule's answer is returned as
    // is.
    EXPECT_EQ(plain.ShowMessage({"q", "c", Buttons::YesNo}), Answer::No);
    EXPECT_EQ(plain.ShowMessage({"q", "c", Buttons::Ok}), Answer::Ok);
    EXPECT_FALSE(plain.IsInteractive());

    BatchBackend ruled([](const Message& m) { return m.text == "skip?" ? Answer::Yes : Answer::No; });
    EXPECT_EQ(ruled.ShowMessage({"skip?", "c", Buttons::YesNo}), Answer::Yes);
    EXPECT_EQ(ruled.ShowMessage({"other?", "c", Buttons::YesNo}), Answer::No);
}

TEST(ScopedBackend, RecordsMessagesAndRestoresPrevious)
{
    Backend* before = &CurrentBackend();
    {
        auto recording = std::make_unique<RecordingBackend>();
        // The raw pointer is taken before ownership moves into the scope and stays usable while
        // the scope holds the backend.
        RecordingBackend* seen = recording.get();
        recording->answers = {Answer::Yes};
        recording->screen = {1280, 1024};
        ScopedBackend scope(std::move(recording));
        // The one queued answer serves the first message; once the queue is empty the second
        // message gets No.
        EXPECT_EQ(MessageBox("first?", "Strobix", Buttons::YesNo), Answer::Yes);
        EXPECT_EQ(MessageBox("second?", "Strobix", Buttons::YesNo), Answer::No);
        EXPECT_EQ(PrimaryScreen().width, 1280);
        ASSERT_EQ(seen->shown.size(), 2u);
        EXPECT_EQ(seen->shown[0].text, "first?");
        EXPECT_EQ(seen->shown[1].caption, "Strobix");
    }
    // Leaving the scope restores the earlier backend, whose primary screen width reads 0.
    EXPECT_EQ(&CurrentBackend(), before);
    EXPECT_EQ(PrimaryScreen().width, 0);
}

TEST(TerminalBackend, ParametersAcceptedChangedOrCancelled)
{
    struct Case {
        const char* typed;
        DialogResult result;
        int format;
        const char* name;
        float rate;
        unsigned width;
        int quality;
    };
    // Each typed line answers one prompt in turn: type, file name, frame rate, width, quality and
    // confirmation. "wmv" with an empty name switches the extension; "fast", 15 and 2049 are
    // refused and asked again; 'h' gives quality 2 and 'l' gives 1; 'n', or input ending early,
    // cancels and leaves the proposal as it was.
    const Case cases[] = {
        {"\n\n\n\n\n\n", DialogResult::Ok, 0, "/home/u/Desktop/untitled.mov", 24.0f, 720, 0},
        {"wmv\n\n29.97\n1024\nh\ny\n", DialogResult::Ok, 1, "/home/u/Desktop/untitled.wmv", 29.97f, 1024, 2},
        {"\n/tmp/a.b.mov\nfast\n25\n15\n2049\n16\nl\n\n", DialogResult::Ok, 0, "/tmp/a.b.mov", 25.0f, 16, 1},
        {"\n\n\n\n\nn\n", DialogResult::Cancel, 0, "/home/u/Desktop/untitled.mov", 24.0f, 720, 0},
        {"\n\n", DialogResult::Cancel, 0, "/home/u/Desktop/untitled.mov", 24.0f, 720, 0},  // input ends
    };
    for (const Case& c : cases) {
        RenderParameters parameters = Proposal();
        DialogResult result = DialogResult::Cancel;
        std::string prompts = WithTerminal(c.typed, [&](TerminalBackend& backend) { result = backend.RunParameters(parameters); });
        EXPECT_EQ(result, c.result) << c.typed;
        EXPECT_EQ(parameters.outputFormat, c.format) << c.typed;
        EXPECT_EQ(parameters.movieFileName, c.name) << c.typed;
        EXPECT_FLOAT_EQ(parameters.frameRate, c.rate) << c.typed;
        EXPECT_EQ(parameters.width, c.width) << c.typed;
        EXPECT_EQ(parameters.quality, c.quality) << c.typed;
        EXPECT_NE(prompts.find("Number of Frame(s): 49"), std::string::npos);
    }
}

TEST(TerminalBackend, RefusesRateOrTypeAtThePromptWithTheReason)
{
    struct Case {
        const char* typed;
        const char* told;
        int format;
        float rate;
    };
    // Refused input prints the reason and asks again: "avi" is refused and then wmv is taken; 0,
    // -24, 501, nan and "fast" are refused as frame rates until a value in (0, 500] is typed.
    const Case cases[] = {
        {"avi\nwmv\n\n\n\n\n\n", "Please enter mov or wmv.\n", 1, 24.0f},
        {"\n\n0\n25\n\n\n\n", "Please enter a frame rate above 0 and at most 500.\n", 0, 25.0f},
        {"\n\n-24\n501\nnan\n12.5\n\n\n\n", "Please enter a frame rate above 0 and at most 500.\n", 0, 12.5f},
        {"\n\nfast\n30\n\n\n\n", "Please enter a frame rate above 0 and at most 500.\n", 0, 30.0f},
    };
    for (const Case& c : cases) {
        RenderParameters parameters = Proposal();
        DialogResult result = DialogResult::Cancel;
        std::string prompts = WithTerminal(c.typed, [&](TerminalBackend& backend) { result = backend.RunParameters(parameters); });
        EXPECT_EQ(result, DialogResult::Ok) << c.typed;
        EXPECT_EQ(parameters.outputFormat, c.format) << c.typed;
        EXPECT_FLOAT_EQ(parameters.frameRate, c.rate) << c.typed;
        EXPECT_NE(prompts.find(c.told), std::string::npos) << c.typed << prompts;
    }
}

namespace {

// Three frames; the second asks a question, as a frame error does.
class QuestioningSession : public RenderSession {
public:
    explicit QuestioningSession(Backend& backend) : backend(backend) {}
    void OnIdle() override
    {
        // The second call asks its question through the same backend that draws the progress.
        ++counter;
        if (counter == 2)
            backend.ShowMessage(Message{"Error occurred, continue?", "Strobix", Buttons::YesNo, Icon::Question});
        // Running stays true for three calls and ends on the fourth, when Status reports 4 done of
        // 3; the test expects that never to be printed as 4/3.
        running = counter <= 3;
    }
    void TogglePause() override {}
    void Stop() override {}
    void Cancel() override {}
    void StopOnSignal(int) override {}
    bool IsRunning() const override { return running; }
    // Like the driver, the step that finds the end of the list counts too.
    RenderStatus Status() const override { return RenderStatus{counter, 3, counter > 3 ? 100 : 33, "/s/a.0001.dpx", false}; }
    std::string Summary() const override { return "Framerate: 24"; }

private:
    Backend& backend;
    long long counter = 0;
    bool running = true;
};

}  // namespace

TEST(TerminalRenderWindow, QuestionsOnTheirOwnLineAndProgressWithinTheTotal)
{
    const std::string shown = WithTerminal("y\n", [](TerminalBackend& backend) {
        QuestioningSession session(backend);
        backend.RunRenderWindow(session);
    });
    // The check passes only when nothing stands between the last newline and " [y/n] ", and the
    // final progress reads 3/3 100%.
    const size_t question = shown.find(" [y/n] ");
    ASSERT_NE(question, std::string::npos) << shown;
    const size_t lineStart = shown.rfind('\n', question);
    ASSERT_NE(lineStart, std::string::npos);
    EXPECT_EQ(shown.substr(lineStart + 1, question - lineStart - 1), "") << "the question follows the progress on its line";
    EXPECT_NE(shown.find("fps, ETA "), std::string::npos) << shown;
    EXPECT_NE(shown.find("3/3 100%"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("4/3"), std::string::npos) << shown;
}

TEST(ProgressLine, RateAndTimeLeft)
{
    struct Case {
        long long done;
        long long total;
        double seconds;
        const char* text;
    };
    // Rate is done over seconds and time left is what remains divided by the rate: 50 in 2 s gives
    // 25.0 fps and 50/25 = 2 s left. 90000 frames left at 1 fps is 25:00:00, so hours do not wrap.
    // Done at or past total gives 0:00:00, and zero seconds gives dashes.
    const Case cases[] = {
        {0, 100, 0.0, "0.0 fps, ETA --:--:--"},
        {50, 100, 2.0, "25.0 fps, ETA 0:00:02"},
        {1, 90001, 1.0, "1.0 fps, ETA 25:00:00"},
        {10, 10, 4.0, "2.5 fps, ETA 0:00:00"},
        {12, 10, 4.0, "3.0 fps, ETA 0:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressLine::RateAndTimeLeft(c.done, c.total, c.seconds), c.text) << c.done << "/" << c.total;
}

TEST(PrintMessage, ProgramNameInsteadOfCaption)
{
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    // The caption is replaced by the program name and '\r' by a space; the name is that of this
    // test binary.
    PrintMessage(stream, Message{"Empty playlist!\rline", "Strobix", Buttons::Ok, Icon::Error});
    std::fclose(stream);
    EXPECT_EQ(std::string(text, size), std::string(ProgramName()) + ": Empty playlist! line\n");
    free(text);
    EXPECT_STREQ(ProgramName(), "platform_ui_test");
}

TEST(BatchBackend, ParametersRefuseWidthOutsideRange)
{
    BatchBackend backend;
    // Widths 16 to 2048 are accepted and anything outside, 0 included, cancels.
    for (unsigned width : {15u, 2049u, 0u}) {
        RenderParameters parameters = Proposal();
        parameters.width = width;
        EXPECT_EQ(backend.RunParameters(parameters), DialogResult::Cancel) << width;
    }
    for (unsigned width : {16u, 2048u}) {
        RenderParameters parameters = Proposal();
        parameters.width = width;
        EXPECT_EQ(backend.RunParameters(parameters), DialogResult::Ok) << width;
    }
}

TEST(MovieExtension, ReplacesTextAfterLastDot)
{
    // Only a dot inside the file name counts: the one in "take.2" is ignored and a trailing dot
    // just gets the extension; 0 selects mov, 1 wmv.
    EXPECT_EQ(WithMovieExtension("C:\\v\\clip.final.mov", 1), "C:\\v\\clip.final.wmv");
    EXPECT_EQ(WithMovieExtension("/v/clip.wmv", 0), "/v/clip.mov");
    EXPECT_EQ(WithMovieExtension("/v/clip", 1), "/v/clip.wmv");
    EXPECT_EQ(WithMovieExtension("/v/take.2/clip", 0), "/v/take.2/clip.mov");
    EXPECT_EQ(WithMovieExtension("/v/clip.", 0), "/v/clip.mov");
}

namespace {

// A listening unix socket: a display server that takes connections. A name
// starting with '@' is abstract.
class Listener {
public:
    explicit Listener(const std::string& path) : fd(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // A leading '@' is turned into a NUL byte, which makes the address abstract. The length
        // then covers only the name's bytes without a terminator, because every byte of an
        // abstract name is significant.
        std::memcpy(address.sun_path, path.data(), path.size());
        if (path[0] == '@')
            address.sun_path[0] = '\0';
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
        // listening stays false when either bind or listen fails; the backlog is 4.
        listening = bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && listen(fd, 4) == 0;
    }
    ~Listener() { close(fd); }
    bool listening = false;

private:
    int fd;
};

}  // namespace

TEST(DisplayServer, OnlyADisplayThatTakesAConnectionCounts)
{
    // The test needs TMPDIR to be set; the Wayland socket is created there and XDG_RUNTIME_DIR
    // points to it, so the bare name resolves too.
    const std::string folder = std::getenv("TMPDIR");
    const std::string compositor = folder + "/wayland-test";
    unsetenv("DISPLAY");
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    {
        Listener server(compositor);
        ASSERT_TRUE(server.listening);
        for (const std::string& name : {compositor, std::string("wayland-test")}) {
            setenv("WAYLAND_DISPLAY", name.c_str(), 1);
            EXPECT_TRUE(DisplayServer::Reachable()) << name;
        }
    }
    // Closing the descriptor does not remove the socket file, so the path still exists but nothing
    // accepts connections.
    EXPECT_FALSE(DisplayServer::Reachable()) << "a socket nobody listens on";
    unsetenv("WAYLAND_DISPLAY");

    // The display number is 7000 plus pid mod 1000, e.g. pid 12345 gives abstract
    // "@/tmp/.X11-unix/X7345" and DISPLAY ":7345".
    const std::string xName = "@/tmp/.X11-unix/X" + std::to_string(7000 + getpid() % 1000);
    const std::string display = ":" + xName.substr(xName.rfind('X') + 1);
    {
        Listener xServer(xName);
        ASSERT_TRUE(xServer.listening);
        // ":N", ":N.0" and "unix:N" all reach the abstract socket; once it closes, ":N" fails, as
        // do a TCP display, text with no colon and a non-numeric number.
        for (const std::string& name : {display, display + ".0", "unix" + display}) {
            setenv("DISPLAY", name.c_str(), 1);
            EXPECT_TRUE(DisplayServer::Reachable()) << name;
        }
    }
    for (const std::string& name : {display, std::string("localhost:9"), std::string("nonsense"), std::string(":x")}) {
        setenv("DISPLAY", name.c_str(), 1);
        EXPECT_FALSE(DisplayServer::Reachable()) << name;
    }
}

// The windows come from their run-time module, which brings the toolkit in
// with it; making the backend starts no toolkit yet.
TEST(WindowsModule, LoadsTheWindowsBackendAndTheToolkitWithIt)
{
    // With RTLD_NOLOAD, dlopen returns null unless the library is already loaded, so the two
    // checks show that Qt Widgets arrives only with the module.
    EXPECT_EQ(dlopen("libQt6Widgets.so.6", RTLD_NOW | RTLD_NOLOAD), nullptr);
    std::string failure;
    std::unique_ptr<Backend> windows = WindowsModule::Load(AboutContent{}, failure);
    ASSERT_TRUE(windows) << failure;
    EXPECT_TRUE(windows->IsInteractive());
    EXPECT_NE(dlopen("libQt6Widgets.so.6", RTLD_NOW | RTLD_NOLOAD), nullptr);
}
