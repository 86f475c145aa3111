// The built library's entry points, loaded as the host loads them: the keys
// registering writes and unregistering leaves, a machine hive this user may
// not write, and the unload answer following the lock count.
#include "ClassFactory.h"
#include "Exports.h"
#include "MenuFixture.h"
#include "Registry.h"
#include "Resources.h"
#include "ShellInterfaces.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
namespace reg = platform::registry;
using namespace platform::objects;

namespace {

using seqmenutest::ReadFile;

// Prefix of every class key that the library registers in the machine hive.
constexpr const char* kClasses = "Software\\Classes\\";
constexpr const char* kClsid = "{E06C2753-FA28-4D49-88B2-76B5883FFAEB}";
constexpr const char* kAppIdText = "{1E43A257-A7A8-4A99-9938-2BD0532D02B4}";
// Each extension gets its own handler key under SystemFileAssociations; both registration tests
// walk this whole list.
constexpr const char* kExtensions[] = {".jpg", ".jpe", ".jpeg", ".tif", ".tiff", ".g3f", ".g3n", ".cin",
                                       ".sgi", ".rgb", ".rgba", ".bw",  ".dpx",  ".bmp", ".dib", ".pal",
                                       ".tga", ".targ", ".targa", ".vda", ".vst", ".win", ".yuy2", ".yuv",
                                       ".raw", ".jp2", ".jpc", ".j2c", ".j2k"};

class Registration : public testing::Test {
protected:
    void SetUp() override
    {
        // The library is taken from the lib folder next to the folder that STROBIX_BIN_DIR names.
        library = (fs::path(std::getenv("STROBIX_BIN_DIR")).parent_path() / "lib" / seqmenu::kLibraryName).string();
        // RTLD_NOW resolves every symbol at load, so a missing one fails here, and RTLD_LOCAL
        // keeps the library's symbols out of the global scope.
        handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        registerServer = reinterpret_cast<seqmenu::DllRegisterServerFn>(dlsym(handle, "DllRegisterServer"));
        unregisterServer = reinterpret_cast<seqmenu::DllUnregisterServerFn>(dlsym(handle, "DllUnregisterServer"));
        getClassObject = reinterpret_cast<seqmenu::DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
        canUnloadNow = reinterpret_cast<seqmenu::DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
        // All four exports must resolve before any test runs.
        ASSERT_TRUE(registerServer && unregisterServer && getClassObject && canUnloadNow);
        // The registry hives are files in this folder, such as machine.reg.
        registry = std::getenv("STROBIX_REGISTRY_DIR");
    }

    void TearDown() override
    {
        if (handle)
            dlclose(handle);
    }

    // Reads a value from the machine hive, the key's default when name is empty. The size is asked
    // for first and the string is made that long, so any terminators stored in the value stay in
    // the result. Any failed step gives nullopt.
    static std::optional<std::string> Value(const std::string& path, const std::string& name = "")
    {
        reg::RegistryKey key;
        if (key.Open(reg::Hive::LocalMachine, path, reg::Access::Read) != reg::Status::Success)
            return std::nullopt;
        size_t size = 0;
        if (key.QueryValueSize(name, size) != reg::Status::Success)
            return std::nullopt;
        std::string text(size, '\0');
        if (key.QueryValue(name, text.data(), size) != reg::Status::Success)
            return std::nullopt;
        return text;
    }

    static bool KeyExists(const std::string& path)
    {
        reg::RegistryKey key;
        return key.Open(reg::Hive::LocalMachine, path, reg::Access::Read) == reg::Status::Success;
    }

    // The handler key for one extension; .tga gives
    // Software\Classes\SystemFileAssociations\.tga\ShellEx\ContextMenuHandlers\strobixsx.
    static std::string Handler(const std::string& extension)
    {
        return std::string(kClasses) + "SystemFileAssociations\\" + extension +
               "\\ShellEx\\ContextMenuHandlers\\strobixsx";
    }

    std::string library;
    fs::path registry;
    void* handle = nullptr;
    seqmenu::DllRegisterServerFn registerServer = nullptr;
    seqmenu::DllUnregisterServerFn unregisterServer = nullptr;
    seqmenu::DllGetClassObjectFn getClassObject = nullptr;
    seqmenu::DllCanUnloadNowFn canUnloadNow = nullptr;
};

}  // namespace

TEST_F(Registration, RegisterWritesTheClassItsHandlersAndTheApproval)
{
    ASSERT_EQ(registerServer(), S_OK);
    const std::string clsid = std::string(kClasses) + "CLSID\\" + kClsid;
    EXPECT_EQ(Value(clsid), "shellext Class");
    EXPECT_EQ(Value(clsid, "AppID"), kAppIdText);
    // The server path is compared in canonical form, with links and relative parts resolved.
    EXPECT_EQ(Value(clsid + "\\InprocServer32"), fs::canonical(library).string());
    EXPECT_EQ(Value(clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Value(std::string(kClasses) + "AppID\\" + kAppIdText), "seqmenu");
    EXPECT_EQ(Value(std::string(kClasses) + "AppID\\seqmenu.DLL", "AppID"), kAppIdText);
    EXPECT_EQ(Value(std::string(kClasses) + "Directory\\ShellEx\\ContextMenuHandlers\\strobixsx"), kClsid);
    for (const char* extension : kExtensions)
        EXPECT_EQ(Value(Handler(extension)), kClsid) << extension;
    const std::string approved = "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
    const std::u16string multi = u"StrobixShell Extension";
    // The approval value is a multi-string: the UTF-16 bytes of the text, two bytes per character,
    // then 4 zero bytes for the string's terminator and the list's terminator.
    EXPECT_EQ(Value(approved, kClsid),
              std::string(reinterpret_cast<const char*>(multi.c_str()), multi.size() * 2) + std::string(4, '\0'));
    // The hive file itself must hold the value in its hex(7) text form.
    EXPECT_NE(ReadFile(registry / "machine.reg").find("hex(7):53,00,74,00"), std::string::npos);
    // A second registration over the existing keys still succeeds.
    EXPECT_EQ(registerServer(), S_OK) << "registering twice";
}

TEST_F(Registration, UnregisterLeavesTheSharedParents)
{
    ASSERT_EQ(registerServer(), S_OK);
    // Unregistering deletes the keys it wrote but keeps shared parents such as CLSID, AppID and
    // each ContextMenuHandlers key.
    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_FALSE(KeyExists(std::string(kClasses) + "CLSID\\" + kClsid));
    EXPECT_TRUE(KeyExists(std::string(kClasses) + "CLSID"));
    EXPECT_FALSE(KeyExists(std::string(kClasses) + "AppID\\" + kAppIdText));
    EXPECT_FALSE(KeyExists(std::string(kClasses) + "AppID\\seqmenu.DLL"));
    EXPECT_TRUE(KeyExists(std::string(kClasses) + "AppID"));
    EXPECT_FALSE(KeyExists(std::string(kClasses) + "Directory\\ShellEx\\ContextMenuHandlers\\strobixsx"));
    EXPECT_TRUE(KeyExists(std::string(kClasses) + "Directory\\ShellEx\\ContextMenuHandlers"));
    for (const char* extension : kExtensions) {
        EXPECT_FALSE(KeyExists(Handler(extension))) << extension;
        EXPECT_TRUE(KeyExists(std::string(kClasses) + "SystemFileAssociations\\" + extension +
                              "\\ShellEx\\ContextMenuHandlers"))
            << extension;
    }
    // The approval value is gone, so Value returns nullopt.
    EXPECT_FALSE(Value("Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved", kClsid));
    EXPECT_EQ(unregisterServer(), S_OK) << "unregistering twice";
}

// Root ignores permission bits, so as root the check runs in a child that
// has become an ordinary user.
TEST_F(Registration, ReadOnlyMachineHiveIsRefusedBeforeAnyClassKey)
{
    // kNobody is the user and group the child switches to when the test runs as root.
    constexpr uid_t kNobody = 65534;
    // Walks from the registry folder up to the root; if any folder lacks search permission for
    // others, an ordinary user could not reach the hive and the test is skipped.
    for (fs::path at = registry; at != at.root_path(); at = at.parent_path())
        if ((fs::status(at).permissions() & fs::perms::others_exec) == fs::perms::none)
            GTEST_SKIP() << "an ordinary user cannot reach " << registry;
    // 0555 clears every write bit on the registry folder, so no new hive file can be created in
    // it.
    ASSERT_EQ(chmod(registry.c_str(), 0555), 0);
    const pid_t child = fork();
    if (child == 0) {
        // setgid comes before setuid because a process that has given up root can no longer change
        // its group. Exit code 10 marks a failed switch.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(10);
        // _exit skips the exit handlers and stream flushes inherited from the test process; 0
        // means registration was refused with E_ACCESSDENIED.
        _exit(registerServer() == E_ACCESSDENIED ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Write permission is restored before any check, so later tests can write the hive.
    chmod(registry.c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // No machine.reg means the refusal came before any class key was written.
    EXPECT_FALSE(fs::exists(registry / "machine.reg"));
}

TEST_F(Registration, CanUnloadNowFollowsTheLockCount)
{
    // With no factory or object alive and no lock held, unloading is allowed.
    EXPECT_EQ(canUnloadNow(), S_OK);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(getClassObject(seqmenu::CLSID_shellext, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(canUnloadNow(), S_FALSE) << "a factory reference is held";
    IContextMenu* menu = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IContextMenu, reinterpret_cast<void**>(&menu)), S_OK);
    factory->Release();
    EXPECT_EQ(canUnloadNow(), S_FALSE) << "an object lives";
    menu->Release();
    // The count drops to zero once both the factory and the object are released.
    EXPECT_EQ(canUnloadNow(), S_OK);
    ASSERT_EQ(getClassObject(seqmenu::CLSID_shellext, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // LockServer(true) keeps the count up after the factory itself is released; the matching false
    // on a new factory brings it back to zero.
    factory->LockServer(true);
    factory->Release();
    EXPECT_EQ(canUnloadNow(), S_FALSE) << "the server is locked";
    ASSERT_EQ(getClassObject(seqmenu::CLSID_shellext, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    factory->LockServer(false);
    factory->Release();
    EXPECT_EQ(canUnloadNow(), S_OK);
    void* object = nullptr;
    EXPECT_EQ(getClassObject(IID_IUnknown, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
}
