/*
 * Starts programs detached from this process and turns the start's system error number into the
 * result codes declared with ShellExecute. ShellExecute builds the argument vector, SpawnDetached
 * forks a short-lived child that calls posix_spawnp and reports its error number as its exit
 * status, and ResultOf maps that number to a code. StartProgram and OpenDocument only compare that
 * code with 32. A fault set by FailNextStart is shared state that the next spawn uses up in place
 * of a real start.
 */
#include "Shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

extern char** environ;

namespace platform::shell {
namespace {

// The error number the next SpawnDetached returns without forking, or 0 when none is pending.
int pendingFault = 0;

// The child starts the program and exits at once, so the program is
// re-parented and never left as a zombie of ours. The child's exit status
// is the start's error number, 0 when it succeeded.
int SpawnDetached(const std::vector<std::string>& argv)
{
    // std::exchange resets the fault, so it affects only one start.
    if (const int fault = std::exchange(pendingFault, 0))
        return fault;
    std::vector<char*> pointers;
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);

    pid_t child = fork();
    if (child < 0)
        return errno;
    if (child == 0) {
        setsid();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The program reads its standard input from /dev/null, not from this process's input.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", 0, 0);
        pid_t program = 0;
        int result = posix_spawnp(&program, pointers[0], &actions, nullptr, pointers.data(), environ);
        _exit(result);
    }
    int status = 0;
    // Calls waitpid again until it reports the child.
    while (waitpid(child, &status, 0) < 0) {
    }
    // A child that did not exit normally counts as EAGAIN, which ResultOf maps to kOutOfResources.
    return WIFEXITED(status) ? WEXITSTATUS(status) : EAGAIN;
}

int ResultOf(int error)
{
    switch (error) {
    case 0:
        return kStarted;
    case ENOENT:
        return kFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return kPathNotFound;
    case EACCES:
    case EPERM:
        return kAccessDenied;
    case ENOMEM:
        return kOutOfMemory;
    case ENOEXEC:
        return kBadFormat;
    case ETXTBSY:
        return kSharingViolation;
    case EAGAIN:
        return kOutOfResources;
    default:
        return kNoAssociation;
    }
}

}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    // ResultOf gives only the listed codes, and kStarted, 42, is the only one above 32.
    return ShellExecute(program, arguments) > 32;
}

int ShellExecute(const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty())
        return kFileNotFound;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return ResultOf(SpawnDetached(argv));
}

void FailNextStart(int error)
{
    pendingFault = error;
}

bool OpenDocument(const std::string& target)
{
    if (target.empty())
        return false;
    const char* opener = std::getenv("STROBIX_OPENER");
    return StartProgram(opener && *opener ? opener : "xdg-open", {target});
}

}  // namespace platform::shell
