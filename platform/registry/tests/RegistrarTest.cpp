// Registration scripts run against real hive files: what registering writes,
// what unregistering removes and keeps, and scripts refused before anything
// is written.
#include "RegistryFixture.h"

using namespace registrytest;

namespace {

using RegistrarRun = RegistryFixture;

// HKCR keys land under Software\Classes in the machine hive and HKCU keys in the user hive, as the
// tests below check. val names a value, and = s gives a key its string default value. %NAME% is
// replaced, %% stands for one percent sign, and a doubled quote inside quotes stands for one
// quote.
constexpr const char* kScript = R"(
HKCR
{
    NoRemove CLSID
    {
        ForceRemove {1234} = s 'Sample Class'
        {
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            val AppID = s '%APPID%'
        }
    }
    NoRemove Directory
    {
        NoRemove ShellEx
        {
            'it''s here' = s '100%% sure'
        }
    }
}
HKCU
{
    Software
    {
        Sample
        {
            val Named = s 'text'
        }
    }
}
)";

// Existence is tested with a read-only Open, which neither locks nor writes the hive.
bool KeyExists(Hive hive, const std::string& path)
{
    RegistryKey key;
    return key.Open(hive, path, Access::Read) == Status::Success;
}

// Gives nullopt both for a missing key and for a missing value, so callers cannot tell the two
// apart.
std::optional<std::string> Value(Hive hive, const std::string& path, const std::string& name)
{
    RegistryKey key;
    if (key.Open(hive, path, Access::Read) != Status::Success)
        return std::nullopt;
    return ReadText(key, name);
}

// Supplies the MODULE and APPID replacements that kScript uses; a script naming any other one is
// refused.
Registrar SampleRegistrar()
{
    Registrar registrar;
    registrar.AddReplacement("MODULE", "/opt/lib/libsample.so");
    registrar.AddReplacement("APPID", "{APP}");
    return registrar;
}

}  // namespace

TEST_F(RegistrarRun, RegisterWritesKeysAndValuesWithReplacements)
{
    ASSERT_EQ(SampleRegistrar().Register(kScript), Status::Success);
    // Relative to the machine hive's root; the empty value name reads the key's default value.
    const std::string clsid = "Software\\Classes\\CLSID\\{1234}";
    EXPECT_EQ(Value(Hive::LocalMachine, clsid, ""), "Sample Class");
    EXPECT_EQ(Value(Hive::LocalMachine, clsid, "AppID"), "{APP}");
    EXPECT_EQ(Value(Hive::LocalMachine, clsid + "\\InprocServer32", ""), "/opt/lib/libsample.so");
    EXPECT_EQ(Value(Hive::LocalMachine, clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Value(Hive::LocalMachine, "Software\\Classes\\Directory\\ShellEx\\it's here", ""), "100% sure");
    EXPECT_EQ(Value(Hive::CurrentUser, "Software\\Sample", "Named"), "text");
}

TEST_F(RegistrarRun, ForceRemoveClearsWhatWasThereBefore)
{
    {
        // This key is left under {1234} before registering, so ForceRemove has an existing tree to
        // clear.
        RegistryKey stale;
        ASSERT_EQ(stale.Create(Hive::LocalMachine, "Software\\Classes\\CLSID\\{1234}\\Stale"), Status::Success);
    }
    ASSERT_EQ(SampleRegistrar().Register(kScript), Status::Success);
    // ForceRemove deletes the whole existing tree before writing, so Stale is gone while the
    // script's own subkeys are written again.
    EXPECT_FALSE(KeyExists(Hive::LocalMachine, "Software\\Classes\\CLSID\\{1234}\\Stale"));
    EXPECT_TRUE(KeyExists(Hive::LocalMachine, "Software\\Classes\\CLSID\\{1234}\\InprocServer32"));
}

// NoRemove keys stay, ForceRemove trees go, plain keys go once empty, and a
// plain key that still holds somebody else's subkey stays with it.
TEST_F(RegistrarRun, UnregisterRemovesOnlyWhatTheScriptOwns)
{
    const Registrar registrar = SampleRegistrar();
    ASSERT_EQ(registrar.Register(kScript), Status::Success);
    {
        RegistryKey other;
        // A key the script does not own sits beside Sample under HKCU Software, so Software still
        // holds a subkey after Sample is removed.
        ASSERT_EQ(other.Create(Hive::CurrentUser, "Software\\Other"), Status::Success);
    }
    ASSERT_EQ(registrar.Unregister(kScript), Status::Success);
    EXPECT_TRUE(KeyExists(Hive::LocalMachine, "Software\\Classes\\CLSID"));
    EXPECT_FALSE(KeyExists(Hive::LocalMachine, "Software\\Classes\\CLSID\\{1234}"));
    EXPECT_TRUE(KeyExists(Hive::LocalMachine, "Software\\Classes\\Directory\\ShellEx"));
    EXPECT_FALSE(KeyExists(Hive::LocalMachine, "Software\\Classes\\Directory\\ShellEx\\it's here"));
    EXPECT_FALSE(KeyExists(Hive::CurrentUser, "Software\\Sample"));
    EXPECT_TRUE(KeyExists(Hive::CurrentUser, "Software\\Other"));
    // Unregistering again finds nothing to remove and still succeeds.
    EXPECT_EQ(registrar.Unregister(kScript), Status::Success);
}

TEST_F(RegistrarRun, FaultyScriptsWriteNothing)
{
    const char* const faulty[] = {
        "HKXX { Key }",                          // unknown root
        "HKCR { Key = s 'unterminated }",        // quote never closed
        "HKCR { Key { val Name = d '1' } }",     // only strings are known
        "HKCR { Key = s '%UNKNOWN%' }",          // no such replacement
        "HKCR { Key { Sub }",                    // brace never closed
        "HKCR { Key = s }",                      // a value needs its text
        "HKCR { Good = s 'x' } HKCR { A\\B }",   // a key is one name
    };
    // Each script must be refused before anything is written, so the machine hive file is never
    // created. This holds even for the last one, whose first block is valid.
    for (const char* script : faulty) {
        EXPECT_EQ(SampleRegistrar().Register(script), Status::InvalidArgument) << script;
        EXPECT_FALSE(fs::exists(MachineHive())) << script;
    }
}

TEST_F(RegistrarRun, WriteFailureIsReported)
{
    // FailNext arms the write fault point with WriteFailed, and Register passes that status on
    // instead of returning Success.
    FailNext(FaultPoint::Write, 1, Status::WriteFailed);
    EXPECT_EQ(SampleRegistrar().Register(kScript), Status::WriteFailed);
}
