#include "BatchBackend.h"
#include "RecordingBackend.h"
#include "TerminalBackend.h"
#include "UserInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace platform::ui;

namespace {

// Runs action on a terminal backend fed with typed input; returns what the
// backend wrote at its prompts.
template <typename Action>
std::string WithTerminal(const std::string& typed, Action action)
{
    std::string input = typed.empty() ? std::string(1, '\0') : typed;
    FILE* in = fmemopen(input.data(), typed.size() ? typed.size() : 1, "r");
    if (typed.empty())
        std::fgetc(in);
    char* outText = nullptr;
    size_t outSize = 0;
    FILE* out = open_memstream(&outText, &outSize);
    {
        TerminalBackend backend(in, out);
        action(backend);
    }
    std::fclose(in);
    std::fclose(out);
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
        for (size_t at = prompt.find('['); at != std::string::npos; at = prompt.find('[', at + 1))
            ++prompts;
        EXPECT_EQ(prompts, static_cast<size_t>(c.prompts)) << c.typed;
    }
}

TEST(BatchBackend, AnswersByRuleOrSafeDefault)
{
    BatchBackend plain;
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
        RecordingBackend* seen = recording.get();
        recording->answers = {Answer::Yes};
        recording->screen = {1280, 1024};
        ScopedBackend scope(std::move(recording));
        EXPECT_EQ(MessageBox("first?", "Strobix", Buttons::YesNo), Answer::Yes);
        EXPECT_EQ(MessageBox("second?", "Strobix", Buttons::YesNo), Answer::No);
        EXPECT_EQ(PrimaryScreen().width, 1280);
        ASSERT_EQ(seen->shown.size(), 2u);
        EXPECT_EQ(seen->shown[0].text, "first?");
        EXPECT_EQ(seen->shown[1].caption, "Strobix");
    }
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

TEST(BatchBackend, ParametersRefuseWidthOutsideRange)
{
    BatchBackend backend;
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
    EXPECT_EQ(WithMovieExtension("C:\\v\\clip.final.mov", 1), "C:\\v\\clip.final.wmv");
    EXPECT_EQ(WithMovieExtension("/v/clip.wmv", 0), "/v/clip.mov");
    EXPECT_EQ(WithMovieExtension("/v/clip", 1), "/v/clip.wmv");
    EXPECT_EQ(WithMovieExtension("/v/take.2/clip", 0), "/v/take.2/clip.mov");
    EXPECT_EQ(WithMovieExtension("/v/clip.", 0), "/v/clip.mov");
}
