#pragma once
// Runs the menu extension the way the file manager does, over real folders:
// a frame folder in the test's temporary folder, a stand-in program
// registered as "strobixdir" that records the arguments and the script it
// was started with, and a recording user interface that keeps every message.
#include "MenuModel.h"
#include "ShellInterfaces.h"
#include "UserInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace seqmenutest {

namespace fs = std::filesystem;

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const fs::path& path);

// What the stand-in program was started with.
struct Launch {
    std::vector<std::string> arguments;
    std::string script;  // the script's bytes at the start
};

class MenuFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates empty files with these names in the frame folder.
    void MakeFiles(const std::vector<std::string>& names) const;
    std::string Frame(const std::string& name) const { return (frames / name).string(); }

    // Registers the stand-in program (or the given path) as strobixdir in a
    // hive.
    std::string InstallStandIn(bool user = true, bool machine = false) const;
    static void SetProgramPath(bool user, const std::string& path);

    // A new object from the class factory, Initialize with the selection and
    // QueryContextMenu at index 0 with first command 1 into model. Returns
    // QueryContextMenu's result.
    int RightClick(const std::vector<std::string>& selection);
    // InvokeCommand on the object of the last right-click.
    int Invoke(const char* verb = platform::objects::MakeIntResource(0));
    int RightClickAndInvoke(const std::vector<std::string>& selection);

    // The launch the stand-in recorded, waiting a little for it; nothing when
    // none came.
    std::optional<Launch> WaitForLaunch() const;
    // True when no launch was recorded (after the hand-off has returned).
    bool NothingLaunched() const;
    // The scripts left in the script folder.
    std::vector<fs::path> Scripts() const;

    // The frame paths a script names, as the program's loader reads them.
    static std::vector<std::string> FramesOf(const std::string& scriptPath);
    // The last line of a script (its sequence lines follow the header).
    static std::string SequenceLines(const std::string& script);

    std::vector<std::string> MessageTexts() const;

    fs::path frames;
    fs::path trace;
    platform::objects::IContextMenu* menu = nullptr;
    platform::objects::MenuModel model;
    platform::ui::RecordingBackend* backend = nullptr;

private:
    std::unique_ptr<platform::ui::ScopedBackend> scoped;
};

}  // namespace seqmenutest
