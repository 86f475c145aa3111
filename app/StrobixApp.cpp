/*
 * Takes the program from its command line to a finished movie. Run handles help, version and usage
 * errors and installs a user interface backend. InitInstance then loads the script into the
 * playlist, proposes render parameters from the first frame and the saved settings, lets options
 * and the dialog change them, validates them and builds a RenderJob. Render runs the render window
 * over a RenderDriver and turns its outcome into exitStatus, which every failure also sets through
 * Fail. ExpandPlaylist moves the playlist into a frame list, so the playlist is empty afterwards;
 * ExitInstance then removes temporary files.
 */
#include "StrobixApp.h"

#include "AboutBox.h"
#include "DisplayServer.h"
#include "Files.h"
#include "FrameSource.h"
#include "InstallPath.h"
#include "Messages.h"
#include "RenderDriver.h"
#include "ScriptReader.h"
#include "WindowsModule.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <optional>
#include <cstdio>

namespace ui = platform::ui;

namespace {

// The cores this process may run on, at most the threads a render takes.
unsigned AvailableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // When the affinity cannot be read, one thread is assumed; otherwise the count is kept between
    // 1 and kMaxThreads.
    if (sched_getaffinity(0, sizeof cores, &cores) != 0)
        return 1;
    return std::clamp(static_cast<unsigned>(CPU_COUNT(&cores)), 1u, CommandLine::kMaxThreads);
}

std::unique_ptr<ui::Backend> ChooseBackend(const CommandLine& commandLine)
{
    // Order of preference: the windowed module when the run is not batch and a display is
    // reachable, then a terminal if standard input is one, then the batch backend. A module that
    // fails to load is reported on standard error, and the next choice is tried.
    if (!commandLine.Batch() && ui::DisplayServer::Reachable()) {
        std::string failure;
        if (std::unique_ptr<ui::Backend> windows = ui::WindowsModule::Load(AboutBox::Content(), failure))
            return windows;
        std::fprintf(stderr, "%s: %s\n", ui::ProgramName(), messages::With(messages::kWindowsUnavailable, failure).c_str());
    }
    if (!commandLine.Batch() && isatty(STDIN_FILENO) && ui::TerminalBackend::HasTerminal())
        return std::make_unique<ui::TerminalBackend>();
    // Without a person the only question of a render is whether to go on
    // after a frame error.
    const bool stopOnError = commandLine.StopOnError();
    // The batch backend answers yes/no questions by the stop-on-error choice: No ends the render,
    // Yes skips the frame. Other button sets get their default answer.
    return std::make_unique<ui::BatchBackend>([stopOnError](const ui::Message& message) {
        if (message.buttons != ui::Buttons::YesNo)
            return ui::DefaultAnswer(message.buttons);
        return stopOnError ? ui::Answer::No : ui::Answer::Yes;
    });
}

// True when both paths name one existing file, links and relative parts
// resolved.
bool IsSameFile(const std::string& a, const std::string& b)
{
    // The error_code overload turns a missing file into false instead of an exception, so a movie
    // that does not exist yet is never the same file.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// The output format a movie file name's extension names, whatever its case;
// none when it names neither.
std::optional<int> MovieFormatOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    // A slash after the last dot means the dot belongs to a folder name, so "/clips.v2/movie" has
    // no extension.
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return std::nullopt;
    std::string extension = name.substr(dot + 1);
    // Lower-cased through unsigned char so bytes above 127 are valid for tolower; "Clip.MOV" gives
    // QuickTime.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "mov")
        return RenderJob::kQuickTime;
    if (extension == "wmv")
        return RenderJob::kWindowsMedia;
    return std::nullopt;
}

const char* ExtensionOf(int outputFormat)
{
    return outputFormat == RenderJob::kWindowsMedia ? "wmv" : "mov";
}

// The desktop folder, or the current folder where there is no desktop (a
// server reached over SSH).
std::string DefaultMovieFolder()
{
    const std::string desktop = platform::files::DesktopFolder();
    std::error_code error;
    if (!desktop.empty() && std::filesystem::is_directory(desktop, error))
        return desktop;
    // If the current folder cannot be read either, the error is swallowed and an empty path comes
    // back.
    return std::filesystem::current_path(error).string();
}

// A script line the loader drops, told on standard error with where it is.
void ReportDroppedLine(const std::string& script, int lineNumber, const std::string& diagnostic)
{
    const std::string where = messages::With(messages::kDroppedScriptLine, script);
    const std::string text = messages::With(messages::With(where, std::to_string(lineNumber)), diagnostic);
    std::fprintf(stderr, "%s: %s\n", ui::ProgramName(), text.c_str());
}

void PrintFrameList(const FrameList& frames)
{
    for (auto at = frames.Begin(); !frames.AtEnd(at); frames.Advance(at)) {
        const std::string path = frames.PathAt(at);
        // fwrite writes the path's bytes as they are, without format interpretation.
        std::fwrite(path.data(), 1, path.size(), stdout);
        std::fputc('\n', stdout);
    }
}

}  // namespace

void ApplyOptions(const CommandLine& commandLine, ui::RenderParameters& parameters)
{
    // An explicit output name takes its format from the format option, else from its extension,
    // else QuickTime, so "out.wmv" alone gives Windows Media. A format given without a name
    // rewrites the proposed name's extension instead.
    if (commandLine.Output()) {
        parameters.movieFileName = *commandLine.Output();
        const int named = MovieFormatOf(parameters.movieFileName).value_or(RenderJob::kQuickTime);
        parameters.outputFormat = commandLine.Format().value_or(named);
    } else if (commandLine.Format()) {
        parameters.outputFormat = *commandLine.Format();
        parameters.movieFileName = ui::WithMovieExtension(parameters.movieFileName, parameters.outputFormat);
    }
    // Options that were not given leave the proposed values.
    parameters.frameRate = commandLine.FrameRate().value_or(parameters.frameRate);
    parameters.width = commandLine.Width().value_or(parameters.width);
    parameters.quality = commandLine.Quality().value_or(parameters.quality);
}

int StrobixApp::Run(const std::vector<std::string>& arguments)
{
    CommandLine commandLine(arguments);
    if (commandLine.GetMode() == CommandLine::Mode::Help) {
        std::fputs(CommandLine::Usage(), stdout);
        return kSuccess;
    }
    if (commandLine.GetMode() == CommandLine::Mode::Version) {
        std::printf("strobix %s\n", STROBIX_VERSION);
        return kSuccess;
    }
    if (commandLine.GetMode() == CommandLine::Mode::Invalid) {
        std::fprintf(stderr, "%s: %s\n%s", ui::ProgramName(), commandLine.Error().c_str(), CommandLine::UsageLine());
        return kUsage;
    }
    // A file-size limit then fails the write with its reason instead of
    // killing the process in the middle of the movie.
    std::signal(SIGXFSZ, SIG_IGN);
    // Held for the rest of Run, so the calls below use this backend.
    ui::ScopedBackend backend(ChooseBackend(commandLine));
    // The result of InitInstance is not used; the outcome reaches the caller through exitStatus.
    InitInstance(commandLine);
    // Cleanup runs on every path past the usage checks, failures included.
    ExitInstance();
    return exitStatus;
}

bool StrobixApp::InitInstance(const CommandLine& commandLine)
{
    const std::string program = platform::files::ExecutablePath();
    // Registration happens on every start; the install mode only reports it.
    const int registered = RegisterInstallPath(program);
    if (commandLine.GetMode() == CommandLine::Mode::Install) {
        const std::string text = messages::With(messages::kRegistered, program);
        std::printf("%s\n", messages::With(text, std::to_string(registered)).c_str());
        return false;
    }
    if (commandLine.GetMode() == CommandLine::Mode::About) {
        AboutBox::Show();
        return false;
    }
    // Settings are loaded only after the install and about modes have returned.
    settings.Load();
    stopOnError = commandLine.StopOnError();
    holdMissing = commandLine.HoldMissing();
    // Without a thread option, the number of cores available to this process decides.
    threads = commandLine.Threads().value_or(AvailableCores());
    int64_t totalFrames = 0;
    if (!LoadScript(commandLine.ScriptPath(), totalFrames))
        return false;
    // Listing needs the script alone: no first frame and no parameters.
    if (commandLine.ListOnly()) {
        FrameList frames;
        ExpandPlaylist(frames);
        PrintFrameList(frames);
        return false;
    }
    ui::RenderParameters parameters;
    if (!ProposeParameters(totalFrames, parameters))
        return false;
    ApplyOptions(commandLine, parameters);
    // A dialog that is not confirmed ends with failure status and no message.
    if (ui::RunParameters(parameters) != ui::DialogResult::Ok) {
        exitStatus = kFailure;
        return false;
    }
    if (!ValidateParameters(parameters))
        return false;
    // MakeJob moves the playlist into job.frames, so OverwritesInput checks against every frame.
    RenderJob job = MakeJob(parameters);
    // Checked again once the extension is settled: a corrected name may be
    // an input's.
    const std::string& script = commandLine.ScriptPath();
    if (OverwritesInput(job, script) || !SettleMovieExtension(job) || OverwritesInput(job, script))
        return false;
    // Saved before rendering, so the choices are remembered even if the render fails.
    RememberParameters(job);
    Render(std::move(job));
    return false;
}

bool StrobixApp::OverwritesInput(const RenderJob& job, const std::string& script)
{
    // The movie may be neither a frame of the list nor the script itself.
    if (!job.frames.HoldsFile(job.movieFileName) && !IsSameFile(job.movieFileName, script))
        return false;
    Fail(messages::With(messages::kMovieIsInput, job.movieFileName), messages::kAppName);
    return true;
}

bool StrobixApp::SettleMovieExtension(RenderJob& job)
{
    // A name whose extension names no format compares unequal to every format and is settled like
    // a wrong extension.
    if (MovieFormatOf(job.movieFileName) == job.outputFormat)
        return true;
    // A person sees the corrected name in the render window; a batch run
    // is not to write somewhere it was not told.
    if (ui::CurrentBackend().IsInteractive()) {
        job.movieFileName = ui::WithMovieExtension(job.movieFileName, job.outputFormat);
        return true;
    }
    const std::string text = messages::With(messages::kWrongMovieExtension, job.movieFileName);
    // Fail returns false, which ends start-up.
    return Fail(messages::With(text, ExtensionOf(job.outputFormat)), messages::kAppName);
}

bool StrobixApp::ProposeParameters(int64_t totalFrames, ui::RenderParameters& parameters)
{
    std::string name;
    // LoadScript has ensured at least one sequence, so front() exists.
    playlist.front()->GetFirstFrameName(name);
    const std::string path = playlist.front()->GetDirectory() + name;
    // Each message says on its next line what the user can act on.
    std::unique_ptr<TImage> image = FrameSource::OpenFrame(path);
    if (!image) {
        const std::string reason = FrameSource::FailureReason(path, nullptr);
        return Fail(messages::With(messages::kCannotReadFirstFrame, path) + "\n" + reason, messages::kAppName);
    }
    int nativeOrder = 0;
    if (!image->PeekImageInfo(path.c_str(), nativeOrder)) {
        const std::string reason = FrameSource::FailureReason(path, image.get());
        return Fail(messages::With(messages::kCannotSizeFirstFrame, path) + "\n" + reason, messages::kAppName);
    }

    // A first proposal; ProposeRemembered and ApplyOptions may replace it.
    parameters.movieFileName = DefaultMovieFolder() + "/untitled.mov";
    parameters.frameRate = settings.framerate;
    parameters.sequences = static_cast<unsigned>(playlist.size());
    parameters.frames = static_cast<unsigned long long>(totalFrames);
    // The first frame's width, clamped to the range the dialog accepts.
    parameters.width = std::clamp(image->GetWidth(), ui::RenderParameters::kMinWidth, ui::RenderParameters::kMaxWidth);
    // A person is offered what was chosen last time; batch runs stay
    // repeatable and take only the options given.
    if (ui::CurrentBackend().IsInteractive())
        ProposeRemembered(parameters);
    return true;
}

void StrobixApp::ProposeRemembered(ui::RenderParameters& parameters) const
{
    parameters.outputFormat = settings.movietype;
    parameters.quality = settings.quality;
    // An invalid saved width keeps the first frame's width.
    if (ui::IsValidWidth(settings.moviewidth))
        parameters.width = settings.moviewidth;
    std::error_code error;
    // The remembered folder is used only if it still exists. The extension then follows the
    // remembered format, so a Windows Media choice turns untitled.mov into untitled.wmv.
    if (!settings.moviefolder.empty() && std::filesystem::is_directory(settings.moviefolder, error))
        parameters.movieFileName = settings.moviefolder + "/untitled.mov";
    parameters.movieFileName = ui::WithMovieExtension(parameters.movieFileName, parameters.outputFormat);
}

void StrobixApp::RememberParameters(const RenderJob& job)
{
    // Batch runs leave the saved settings untouched, just as ProposeParameters ignores them there.
    if (!ui::CurrentBackend().IsInteractive())
        return;
    settings.framerate = job.frameRate;
    settings.movietype = job.outputFormat;
    settings.quality = job.quality;
    settings.moviewidth = job.movieWidth;
    // The folder is stored as an absolute path, so a relative movie name still means the same
    // place on the next run.
    settings.moviefolder = std::filesystem::absolute(job.movieFileName).parent_path().string();
    settings.SaveParameters();
}

bool StrobixApp::ValidateParameters(const ui::RenderParameters& parameters)
{
    if (!ui::IsValidFrameRate(parameters.frameRate))
        return Fail(messages::kInvalidFrameRate, messages::kAppName);
    // A quality out of range fails with exit status only, without a message.
    if (parameters.quality < RenderJob::kNormal || parameters.quality > RenderJob::kHigh) {
        exitStatus = kFailure;
        return false;
    }
    if (parameters.movieFileName.empty())
        return Fail(messages::kInvalidMovieName, messages::kAppName);
    return true;
}

RenderJob StrobixApp::MakeJob(const ui::RenderParameters& parameters)
{
    RenderJob job;
    job.frameRate = parameters.frameRate;
    job.quality = parameters.quality;
    job.movieFileName = parameters.movieFileName;
    job.outputFormat = parameters.outputFormat;
    // The width is rounded down to a multiple of 4, so 1023 becomes 1020; frameHeader.width takes
    // the same value.
    job.movieWidth = parameters.width / 4 * 4;
    job.frameHeader.width = static_cast<int32_t>(job.movieWidth);
    // Height 0 is a placeholder until the first frame sets it; Preview checks for it.
    job.frameHeader.height = 0;
    job.frameHeader.bitCount = 32;
    job.stopOnError = stopOnError;
    job.holdMissing = holdMissing;
    job.threads = threads;
    // This empties the playlist, so nothing may use the playlist after it.
    ExpandPlaylist(job.frames);
    return job;
}

void StrobixApp::Render(RenderJob job)
{
    // Copied before the job is moved into the driver, so a cancelled movie can still be deleted.
    const std::string movie = job.movieFileName;
    RenderDriver::Result result;
    {
        RenderDriver driver(std::move(job), settings.bgdcolor);
        ui::RunRenderWindow(driver);
        result = driver.GetResult();
        // Later checks override earlier ones: an error beats a signal, and a signal beats skipped
        // frames. Skipped frames with signal 2, for example, give kSignalled + 2.
        if (driver.FramesSkipped() > 0)
            exitStatus = kFramesSkipped;
        if (driver.StopSignalNumber() != 0)
            exitStatus = kSignalled + driver.StopSignalNumber();
        if (driver.EndedOnError())
            exitStatus = kFailure;
    }
    // Only Cancel deletes the movie and fails.
    if (result != RenderDriver::Result::Cancel)
        return;
    platform::files::DeleteFile(movie);
    exitStatus = kFailure;
}

int StrobixApp::ExitInstance()
{
    playlist.clear();
    const std::string temp = platform::files::TempFolder();
    // Leftover files matching these patterns are removed from the temp and script folders; an
    // empty temp path is skipped.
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
    const size_t slash = path.rfind('/');
    // folder keeps its trailing slash, or is empty for a bare name, so relative directories
    // resolve against the script's folder.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string line;
    while (reader.ReadLine(line)) {
        auto sequence = std::make_unique<Sequence>(line);
        // Faulty lines are reported, and any line with a diagnostic is dropped, whether it was
        // reported or not.
        if (sequence->IsFaulty())
            ReportDroppedLine(path, reader.LineNumber(), sequence->Diagnostic());
        if (!sequence->Diagnostic().empty())
            continue;
        // Like a playlist's, the script's relative paths start at its own folder.
        sequence->ResolveDirectory(folder);
        // Only kept sequences add to totalFrames.
        totalFrames += sequence->GetFrameCount();
        playlist.push_back(std::move(sequence));
    }
    // A script without one usable line is an error.
    if (playlist.empty())
        return Fail(messages::kEmptyPlaylist, messages::kErrorCaption);
    return true;
}

bool StrobixApp::Fail(const std::string& text, const char* caption)
{
    // Shown through the current backend; it returns false, so callers can return Fail directly.
    ui::MessageBox(text, caption, ui::Buttons::Ok, ui::Icon::Error);
    exitStatus = kFailure;
    return false;
}

void StrobixApp::ExpandPlaylist(FrameList& frames)
{
    // Each sequence moves into the frame list, and the emptied pointers are then cleared.
    for (auto& sequence : playlist)
        frames.Append(std::move(sequence));
    playlist.clear();
}
