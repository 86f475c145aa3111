// The render in a terminal, driven through a pseudo-terminal as a person
// would: the parameters answered at their prompts, then the keys p (pause),
// s (stop) and the answers to the questions that follow.
#include "FrameFiles.h"
#include "MovieProbe.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Reads from the terminal until text has appeared (true) or a minute passed.
bool WaitFor(int terminal, std::string& seen, const std::string& text)
{
    // One deadline covers the whole wait, however many reads it takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        pollfd input{terminal, POLLIN, 0};
        // The 100 ms poll lets the deadline be checked again; a timeout or an interrupted poll
        // just goes round the loop.
        if (poll(&input, 1, 100) <= 0)
            continue;
        char buffer[4096];
        ssize_t count = read(terminal, buffer, sizeof buffer);
        // A read of zero or less, as once the child has closed its side, ends the wait with false.
        if (count <= 0)
            return false;
        // All output builds up in seen, so a text that showed up during an earlier wait is found
        // again at once.
        seen.append(buffer, static_cast<size_t>(count));
    }
    return true;
}

void Type(int terminal, const std::string& keys)
{
    // All the keys must go through in a single write call.
    ASSERT_EQ(write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

}  // namespace

// 3000 copies of a 10-frame line make 30000 frames, so the render is still running when p and s
// are typed; the bound below shows the stop ended it early.
TEST(TerminalRender, PromptsThenPauseAndStopKeepTheMovie)
{
    const std::string folder = framefiles::Folder("terminal");
    const std::string line = framefiles::WriteSequence(folder, "a", 10, 64, 48);
    std::string lines;
    for (int i = 0; i < 3000; ++i)
        lines += line;
    const std::string script = folder + "script.txt";
    std::ofstream(script) << lines;
    const std::string movie = folder + "term.mov";
    const std::string program = std::string(std::getenv("STROBIX_BIN_DIR")) + "/strobix";

    int terminal = -1;
    // The child gets the pseudo-terminal as its terminal, so its prompts reach terminal and the
    // typed keys reach its input.
    pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(program.c_str(), program.c_str(), "-s", script.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit ends the child without running the test program's own
        // code.
        _exit(127);
    }
    std::string seen;
    // A bare "\n" accepts the offered default.
    const std::pair<const char*, std::string> answers[] = {
        {"Movie type", "\n"}, {"Movie File Name", movie + "\n"}, {"Framerate", "25\n"},
        {"Width (pixel)", "\n"}, {"Quality", "high\n"}, {"Render the movie?", "\n"},
    };
    // Each answer is typed only after its prompt has appeared.
    for (const auto& [prompt, answer] : answers) {
        ASSERT_TRUE(WaitFor(terminal, seen, prompt)) << seen;
        Type(terminal, answer);
    }
    ASSERT_TRUE(WaitFor(terminal, seen, "Keys:")) << seen;
    ASSERT_TRUE(WaitFor(terminal, seen, "Current:")) << seen;
    Type(terminal, "p");
    ASSERT_TRUE(WaitFor(terminal, seen, "Paused")) << seen;
    Type(terminal, "s");
    ASSERT_TRUE(WaitFor(terminal, seen, "Stop rendering and keep the movie file (" + movie + ")?")) << seen;
    ASSERT_TRUE(WaitFor(terminal, seen, "[y/n]")) << seen;
    Type(terminal, "y\n");
    ASSERT_TRUE(WaitFor(terminal, seen, "Your movie file is created as " + movie + ". Open it now?")) << seen;
    Type(terminal, "n\n");

    int status = 0;
    // The child is reaped before its terminal is closed, so its exit status can be checked.
    waitpid(child, &status, 0);
    close(terminal);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    movieprobe::Probe probe = movieprobe::ProbeMovie(movie);
    ASSERT_TRUE(probe.ok);
    EXPECT_GT(probe.packets.size(), 0u);
    EXPECT_LT(probe.packets.size(), 30000u);
    // Every packet must report the same duration of 24.
    EXPECT_EQ(movieprobe::Durations(probe), std::vector<int64_t>(probe.packets.size(), 24));
}
