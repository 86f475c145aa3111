// pixio: describes image files and converts them, reading them exactly as
// the renderer reads a frame.
#include <cstdio>
#include <cstring>

#include "ToolCommands.h"
#include "ToolTexts.h"

namespace {

// Longer messages are truncated to the 255 characters the buffer holds. Returns exit status 2,
// which sets usage mistakes apart from the 1 the commands return for files they cannot handle.
int UsageError(const char* format, const char* argument = "")
{
    char message[256];
    std::snprintf(message, sizeof message, format, argument);
    std::fprintf(stderr, pixio::tool::kUsageError, message);
    return 2;
}

int RunInfo(int argc, char** argv)
{
    bool numbers = false;
    int first = 0;
    // An argument starting with '-' is an option unless it is a lone "-", which counts as a file.
    // Options stop at the first file, so a later "-n" is taken as a file name.
    for (; first < argc && argv[first][0] == '-' && argv[first][1] != '\0'; ++first) {
        if (std::strcmp(argv[first], "-n") != 0)
            return UsageError(pixio::tool::kUnknownOption, argv[first]);
        numbers = true;
    }
    if (first == argc)
        return UsageError(pixio::tool::kMissingFiles);
    return pixio::tool::Info(argc - first, argv + first, numbers);
}

}  // namespace

int main(int argc, char** argv)
{
    // With no command at all, the message is the one about missing files.
    if (argc < 2)
        return UsageError(pixio::tool::kMissingFiles);
    const char* command = argv[1];
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        std::fputs(pixio::tool::kUsage, stdout);
        return 0;
    }
    if (std::strcmp(command, "info") == 0)
        return RunInfo(argc - 2, argv + 2);
    if (std::strcmp(command, "convert") == 0) {
        // convert takes exactly the input and output paths.
        if (argc != 4)
            return UsageError(pixio::tool::kConvertArguments);
        return pixio::tool::Convert(argv[2], argv[3]);
    }
    return UsageError(pixio::tool::kUnknownCommand, command);
}
