/*
 * Implements the fixture's helpers over real folders under TMPDIR. SetUp makes the shots frame
 * folder and installs a recording UI backend; RightClick builds a new extension object through the
 * module's class factory, initializes it with a DropDataObject and fills model, and Invoke runs
 * its command. InstallStandIn writes a shell script that records its arguments and script into
 * files named after trace, which WaitForLaunch and NothingLaunched poll. menu is shared across
 * calls: each RightClick releases the previous object and TearDown releases the last one. FramesOf
 * and SequenceLines read scripts back through ScriptReader and Sequence.
 */
#include "MenuFixture.h"

#include "ClassFactory.h"
#include "CseqmenuModule.h"
#include "DropDataObject.h"
#include "MenuModel.h"
#include "Registry.h"
#include "Resources.h"
#include "ScriptFile.h"
#include "ScriptReader.h"
#include "Sequence.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace seqmenutest {
namespace reg = platform::registry;
using namespace platform::objects;

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps CRLF line ends intact; a file that cannot be opened yields an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// Splits on '\n' only, so a line that ended in CRLF keeps its '\r'; a final newline adds no empty
// entry.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

void MenuFixture::SetUp()
{
    const fs::path temp = std::getenv("TMPDIR");
    frames = temp / "shots";
    fs::create_directories(frames);
    trace = temp / "launch";
    // backend keeps a raw pointer before ownership moves into ScopedBackend, so it is valid only
    // while scoped lives.
    auto recording = std::make_unique<platform::ui::RecordingBackend>();
    backend = recording.get();
    scoped = std::make_unique<platform::ui::ScopedBackend>(std::move(recording));
}

void MenuFixture::TearDown()
{
    // The object from the last right-click is released here, before the recording backend is
    // removed.
    if (menu)
        menu->Release();
    scoped.reset();
}

void MenuFixture::MakeFiles(const std::vector<std::string>& names) const
{
    for (const std::string& name : names)
        std::ofstream(frames / name) << "frame";
}

std::string MenuFixture::InstallStandIn(bool user, bool machine) const
{
    // Writes the trace under other names first and renames them, so that a
    // reader never sees half of it.
    const fs::path program = trace.string() + "-strobix";
    // The script writes its arguments one per line, copies the file named by its second argument
    // to .script, and only then renames .args.part to .args, so a reader that finds .args also
    // finds the complete .script.
    std::ofstream(program) << "#!/bin/sh\n"
                           << "printf '%s\\n' \"$@\" > '" << trace.string() << ".args.part'\n"
                           << "cat \"$2\" > '" << trace.string() << ".script'\n"
                           << "mv '" << trace.string() << ".args.part' '" << trace.string() << ".args'\n";
    // owner_all includes execute, so the file can be started directly through its #! line.
    fs::permissions(program, fs::perms::owner_all);
    if (user)
        SetProgramPath(true, program.string());
    if (machine)
        SetProgramPath(false, program.string());
    return program.string();
}

void MenuFixture::SetProgramPath(bool user, const std::string& path)
{
    reg::RegistryKey key;
    // Create opens the key or makes it, in the user or the machine hive as user selects.
    ASSERT_EQ(key.Create(user ? reg::Hive::CurrentUser : reg::Hive::LocalMachine, "SOFTWARE\\Quorvella\\Strobix"),
              reg::Status::Success);
    ASSERT_EQ(key.SetString("strobixdir", path), reg::Status::Success);
}

int MenuFixture::RightClick(const std::vector<std::string>& selection)
{
    // The previous object is released first, so each call works on a new, freshly initialized
    // object.
    if (menu)
        menu->Release();
    menu = nullptr;
    IClassFactory* factory = nullptr;
    EXPECT_EQ(seqmenu::CseqmenuModule::Instance().GetClassObject(seqmenu::CLSID_shellext, IID_IClassFactory,
                                                                 reinterpret_cast<void**>(&factory)),
              S_OK);
    IShellExtInit* init = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&init)), S_OK);
    factory->Release();
    auto* data = new DropDataObject(selection);
    EXPECT_EQ(init->Initialize(nullptr, data, nullptr), S_OK);
    // The fixture drops its own reference after Initialize, and init is released only once menu
    // holds its own reference.
    data->Release();
    EXPECT_EQ(init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu)), S_OK);
    init->Release();
    // model is reset so that Items() holds only this right-click's entries. The arguments are
    // index 0, first command 1, last command 100 and flags 0.
    model = MenuModel();
    return menu->QueryContextMenu(&model, 0, 1, 100, 0);
}

int MenuFixture::Invoke(const char* verb)
{
    CMINVOKECOMMANDINFO info;
    info.lpVerb = verb;
    // Only lpVerb is filled in; the default argument is command number 0 made with
    // MakeIntResource.
    return menu->InvokeCommand(&info);
}

int MenuFixture::RightClickAndInvoke(const std::vector<std::string>& selection)
{
    const int added = RightClick(selection);
    EXPECT_EQ(Invoke(), S_OK);
    return added;
}

std::optional<Launch> MenuFixture::WaitForLaunch() const
{
    const fs::path args = trace.string() + ".args";
    // Polls every 10 ms up to 500 times, about 5 seconds, for the renamed .args file.
    for (int i = 0; i < 500 && !fs::exists(args); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!fs::exists(args))
        return std::nullopt;
    return Launch{Lines(ReadFile(args)), ReadFile(trace.string() + ".script")};
}

bool MenuFixture::NothingLaunched() const
{
    // Waits 100 ms first, giving a process that was started time to write its record.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return !fs::exists(trace.string() + ".args");
}

std::vector<fs::path> MenuFixture::Scripts() const
{
    std::vector<fs::path> scripts;
    const fs::path folder = seqmenu::ScriptFile::Folder();
    // A missing script folder counts as no scripts.
    if (fs::is_directory(folder))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            scripts.push_back(entry.path());
    return scripts;
}

std::vector<std::string> MenuFixture::FramesOf(const std::string& scriptPath)
{
    std::vector<std::string> paths;
    ScriptReader reader(scriptPath);
    EXPECT_TRUE(reader.IsOpen()) << scriptPath;
    for (std::string line; reader.ReadLine(line);) {
        Sequence sequence(line);
        // Lines for which Sequence reports a diagnostic name no frames and are skipped.
        if (!sequence.Diagnostic().empty())
            continue;
        for (int64_t i = 0; i < sequence.GetFrameCount(); ++i)
            paths.push_back(sequence.GetDirectory() + sequence.FrameName(i));
    }
    return paths;
}

std::string MenuFixture::SequenceLines(const std::string& script)
{
    // Finds the dashed line, then the first triple CRLF after it, and returns the text after those
    // 6 bytes. When "! ---" is absent, the second search starts at npos and fails too, which gives
    // an empty string.
    const size_t header = script.find("\r\n\r\n\r\n", script.find("! ---"));
    return header == std::string::npos ? std::string() : script.substr(header + 6);
}

std::vector<std::string> MenuFixture::MessageTexts() const
{
    std::vector<std::string> texts;
    for (const platform::ui::Message& message : backend->shown)
        texts.push_back(message.caption + ": " + message.text);
    return texts;
}

}  // namespace seqmenutest
