/*
 * Runs the built strobix for the tests. RunStrobix goes through /bin/sh with an optional file-size
 * cap, sends output to per-process files under $TMPDIR and reads them back after waiting.
 * StartStrobix forks and execs strobix directly and returns its pid without waiting.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ProgramPath()
{
    // The folder of the built program comes from STROBIX_BIN_DIR.
    return (fs::path(std::getenv("STROBIX_BIN_DIR")) / "strobix").string();
}

// Runs command through the shell, with the file-size cap when limit is 0 or
// more; the exit status, -1 when a signal ended it.
int RunShell(const std::string& command, long long limit)
{
    pid_t child = fork();
    if (child == 0) {
        if (limit >= 0) {
            // Soft and hard caps are both set, so the child cannot raise them; a write past the
            // cap raises SIGXFSZ by default.
            const rlimit cap{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            setrlimit(RLIMIT_FSIZE, &cap);
        }
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec fails; 127 is the shell's status for a command that could not be
        // run, and _exit skips the parent's copied exit handlers.
        _exit(127);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    // A run ended by a signal, such as SIGXFSZ, gives -1.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ProgramRun RunStrobix(const std::string& arguments, long long fileSizeLimit)
{
    // CTest runs test cases as parallel processes: each keeps its own output.
    const fs::path tmp = std::getenv("TMPDIR");
    // Files keyed by pid keep parallel test processes from overwriting each other's output.
    const std::string id = std::to_string(getpid());
    const fs::path out = tmp / ("out." + id + ".txt");
    const fs::path err = tmp / ("err." + id + ".txt");
    // setsid starts a new session with no controlling terminal, and standard input comes from
    // /dev/null.
    std::string command = "setsid " + Quote(ProgramPath()) + " " + arguments + " </dev/null >" +
                          Quote(out.string()) + " 2>" + Quote(err.string());
    ProgramRun run;
    run.status = RunShell(command, fileSizeLimit);
    run.out = ReadFile(out.string());
    run.err = ReadFile(err.string());
    return run;
}

pid_t StartStrobix(const std::vector<std::string>& arguments, const std::string& errPath)
{
    const std::string program = ProgramPath();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child != 0)
        return child;
    setsid();
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    // With no errPath, standard error also goes to /dev/null.
    const int err = errPath.empty() ? null : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    _exit(127);
}
