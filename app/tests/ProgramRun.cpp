#include "ProgramRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ProgramPath()
{
    return (fs::path(std::getenv("STROBIX_BIN_DIR")) / "strobix").string();
}

}  // namespace

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ProgramRun RunStrobix(const std::string& arguments)
{
    // CTest runs test cases as parallel processes: each keeps its own output.
    const fs::path tmp = std::getenv("TMPDIR");
    const std::string id = std::to_string(getpid());
    const fs::path out = tmp / ("out." + id + ".txt");
    const fs::path err = tmp / ("err." + id + ".txt");
    std::string command = "setsid " + Quote(ProgramPath()) + " " + arguments + " </dev/null >" +
                          Quote(out.string()) + " 2>" + Quote(err.string());
    ProgramRun run;
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

pid_t StartStrobix(const std::vector<std::string>& arguments)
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
    dup2(null, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    _exit(127);
}
