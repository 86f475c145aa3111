#include "Shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace platform::shell {
namespace {

// The child starts the program and exits at once, so the program is
// re-parented and never left as a zombie of ours. The child's exit status
// says whether the start succeeded.
bool SpawnDetached(const std::vector<std::string>& argv)
{
    std::vector<char*> pointers;
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);

    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", 0, 0);
        pid_t program = 0;
        int result = posix_spawnp(&program, pointers[0], &actions, nullptr, pointers.data(), environ);
        _exit(result == 0 ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty())
        return false;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return SpawnDetached(argv);
}

bool OpenDocument(const std::string& target)
{
    if (target.empty())
        return false;
    const char* opener = std::getenv("STROBIX_OPENER");
    return StartProgram(opener && *opener ? opener : "xdg-open", {target});
}

}  // namespace platform::shell
