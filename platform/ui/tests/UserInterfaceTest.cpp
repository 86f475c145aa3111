#include "UserInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace platform::ui;

namespace {

// Runs one question through a terminal backend fed with typed input; returns
// the answer and what the backend wrote at the prompt.
Answer AskTerminal(const std::string& typed, Buttons buttons, std::string& prompt)
{
    FILE* in = fmemopen(const_cast<char*>(typed.data()), typed.size(), "r");
    char* outText = nullptr;
    size_t outSize = 0;
    FILE* out = open_memstream(&outText, &outSize);
    Answer answer;
    {
        TerminalBackend backend(in, out);
        answer = backend.ShowMessage(Message{"Continue?", "Strobix", buttons, Icon::Question});
    }
    std::fclose(in);
    std::fclose(out);
    prompt.assign(outText, outSize);
    free(outText);
    return answer;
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
