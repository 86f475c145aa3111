#pragma once
// The application: one process renders one movie. Start-up registers the
// program's location, reads the command line, loads the playlist script,
// expands it into the frame list and hands it on; the exit hook removes the
// temporary files the image library and the file-manager menu leave behind.
#include "CommandLine.h"
#include "FrameList.h"
#include "Sequence.h"
#include "bmreg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StrobixApp {
public:
    enum ExitStatus { kSuccess = 0, kFailure = 1, kUsage = 2 };

    // Runs start-up and the exit hook; returns the process's exit status.
    int Run(const std::vector<std::string>& arguments);

    // Start-up; always false, as no message loop follows.
    bool InitInstance(const CommandLine& commandLine);
    // Clean-up at exit.
    int ExitInstance();

    bool LoadScript(const std::string& path, int64_t& totalFrames);

    const bmreg& Settings() const { return settings; }
    const std::vector<std::unique_ptr<Sequence>>& Playlist() const { return playlist; }
    const FrameList& Frames() const { return frames; }

private:
    bool Fail(const std::string& text, const char* caption);
    void ExpandPlaylist();
    void PrintFrameList() const;

    bmreg settings;
    std::vector<std::unique_ptr<Sequence>> playlist;
    FrameList frames;
    int exitStatus = kSuccess;
};
