#pragma once
// The application: one process renders one movie. Start-up registers the
// program's location, reads the command line, loads the playlist script,
// checks the first frame, asks for the rendering parameters, expands the
// playlist into the frame list and runs the render window; the exit hook
// removes the temporary files the image library and the file-manager menu
// leave behind.
#include "CommandLine.h"
#include "FrameList.h"
#include "RenderJob.h"
#include "Sequence.h"
#include "UserInterface.h"
#include "bmreg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StrobixApp {
public:
    // A render stopped by a signal ends with kSignalled plus the signal's
    // number, as a shell reports a process that signal ended.
    // kFramesSkipped: a movie was made, but without some of the frames.
    enum ExitStatus { kSuccess = 0, kFailure = 1, kUsage = 2, kFramesSkipped = 3, kSignalled = 128 };

    // Chooses the user interface, runs start-up and the exit hook; returns
    // the process's exit status.
    int Run(const std::vector<std::string>& arguments);

    // Start-up; always false, as no message loop follows.
    bool InitInstance(const CommandLine& commandLine);
    // Clean-up at exit.
    int ExitInstance();

    bool LoadScript(const std::string& path, int64_t& totalFrames);

    const bmreg& Settings() const { return settings; }
    const std::vector<std::unique_ptr<Sequence>>& Playlist() const { return playlist; }
    int GetExitStatus() const { return exitStatus; }

private:
    bool Fail(const std::string& text, const char* caption);
    bool ProposeParameters(int64_t totalFrames, platform::ui::RenderParameters& parameters);
    void ProposeRemembered(platform::ui::RenderParameters& parameters) const;
    bool ValidateParameters(const platform::ui::RenderParameters& parameters);
    // Keeps the parameters a person chose for the next run.
    void RememberParameters(const RenderJob& job);
    // True, after the message, when the movie would replace an input frame
    // or the script.
    bool OverwritesInput(const RenderJob& job, const std::string& script);
    // The movie file name's extension against the output format: corrected
    // when a person is asked, refused in batch use.
    bool SettleMovieExtension(RenderJob& job);
    RenderJob MakeJob(const platform::ui::RenderParameters& parameters);
    void ExpandPlaylist(FrameList& frames);
    void Render(RenderJob job);

    bmreg settings;
    std::vector<std::unique_ptr<Sequence>> playlist;
    int exitStatus = kSuccess;
    bool stopOnError = false;
    bool holdMissing = false;
    unsigned threads = 1;
};

// Puts the values given on the command line over the dialog's proposals.
void ApplyOptions(const CommandLine& commandLine, platform::ui::RenderParameters& parameters);
