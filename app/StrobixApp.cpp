#include "StrobixApp.h"

#include "AboutBox.h"
#include "Files.h"
#include "InstallPath.h"
#include "Messages.h"
#include "ScriptReader.h"
#include "UserInterface.h"

#include <cstdio>

namespace ui = platform::ui;

int StrobixApp::Run(const std::vector<std::string>& arguments)
{
    CommandLine commandLine(arguments);
    if (commandLine.GetMode() == CommandLine::Mode::Help) {
        std::fputs(CommandLine::Usage(), stdout);
        return kSuccess;
    }
    if (commandLine.GetMode() == CommandLine::Mode::Invalid) {
        std::fprintf(stderr, "strobix: %s\n\n%s", commandLine.Error().c_str(), CommandLine::Usage());
        return kUsage;
    }
    InitInstance(commandLine);
    ExitInstance();
    return exitStatus;
}

bool StrobixApp::InitInstance(const CommandLine& commandLine)
{
    RegisterInstallPath(platform::files::ExecutablePath());
    if (commandLine.GetMode() == CommandLine::Mode::Install)
        return false;
    if (commandLine.GetMode() == CommandLine::Mode::About) {
        AboutBox::Show();
        return false;
    }
    settings.Load();
    int64_t totalFrames = 0;
    if (!LoadScript(commandLine.ScriptPath(), totalFrames))
        return false;
    ExpandPlaylist();
    if (commandLine.ListOnly())
        PrintFrameList();
    return false;
}

int StrobixApp::ExitInstance()
{
    playlist.clear();
    const std::string temp = platform::files::TempFolder();
    if (!temp.empty())
        platform::files::DeleteMatching(temp, "~tp*.*");
    std::string scripts;
    if (GetScriptFolder(scripts))
        platform::files::DeleteMatching(scripts, "~ts*.*");
    return exitStatus;
}

bool StrobixApp::LoadScript(const std::string& path, int64_t& totalFrames)
{
    totalFrames = 0;
    ScriptReader reader(path);
    if (!reader.IsOpen())
        return Fail(messages::With(messages::kCannotOpenScript, path), messages::kErrorCaption);
    std::string line;
    while (reader.ReadLine(line)) {
        auto sequence = std::make_unique<Sequence>(line);
        if (!sequence->Diagnostic().empty())
            continue;
        totalFrames += sequence->GetFrameCount();
        playlist.push_back(std::move(sequence));
    }
    if (playlist.empty())
        return Fail(messages::kEmptyPlaylist, messages::kErrorCaption);
    return true;
}

bool StrobixApp::Fail(const std::string& text, const char* caption)
{
    ui::MessageBox(text, caption, ui::Buttons::Ok, ui::Icon::Error);
    exitStatus = kFailure;
    return false;
}

void StrobixApp::ExpandPlaylist()
{
    for (auto& sequence : playlist)
        frames.Append(std::move(sequence));
    playlist.clear();
}

void StrobixApp::PrintFrameList() const
{
    for (auto at = frames.Begin(); !frames.AtEnd(at); frames.Advance(at)) {
        const std::string path = frames.PathAt(at);
        std::fwrite(path.data(), 1, path.size(), stdout);
        std::fputc('\n', stdout);
    }
}
