// Hives shared between processes and users: concurrent writers, a machine
// hive that ordinary users may only read, and a hive that cannot be made.
#include "RegistryFixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace registrytest;

namespace {

using HiveSharing = RegistryFixture;

constexpr uid_t kNobody = 65534;

// An unprivileged user can reach folder only when every folder above it lets
// others pass.
bool OthersCanReach(const fs::path& folder)
{
    for (fs::path at = folder; at != at.root_path(); at = at.parent_path())
        if ((fs::status(at).permissions() & fs::perms::others_exec) == fs::perms::none)
            return false;
    return true;
}

// Runs work in a child process of this single-threaded test program and
// returns the child's id.
template <typename Work>
pid_t Spawn(Work work)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work());
    return pid;
}

int ExitCode(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Each round a writer opens the key afresh and adds a value of its own. A
// lost update (a read-modify-write that starts before the other one's ends)
// would drop values of the other writer.
TEST_F(HiveSharing, TwoProcessesWritingAtOnceKeepEveryValue)
{
    constexpr int kRounds = 60;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    auto writer = [&](char prefix) {
        return Spawn([&, prefix] {
            close(gate[1]);
            char go;
            if (read(gate[0], &go, 1) != 0)
                return 3;
            for (int round = 0; round < kRounds; ++round) {
                RegistryKey key;
                if (key.Create(Hive::CurrentUser, kStrobixKey) != Status::Success)
                    return 1;
                const std::string name = prefix + std::to_string(round);
                if (key.SetString(name, name + "-value") != Status::Success)
                    return 2;
            }
            return 0;
        });
    };
    const pid_t first = writer('a');
    const pid_t second = writer('b');
    close(gate[0]);
    close(gate[1]);  // both start now
    EXPECT_EQ(ExitCode(first), 0);
    EXPECT_EQ(ExitCode(second), 0);

    RegistryKey key;
    ASSERT_EQ(key.Open(Hive::CurrentUser, kStrobixKey, Access::Read), Status::Success);
    int missing = 0;
    for (const char prefix : {'a', 'b'})
        for (int round = 0; round < kRounds; ++round) {
            const std::string name = prefix + std::to_string(round);
            missing += ReadText(key, name) != name + "-value";
        }
    EXPECT_EQ(missing, 0);
}

// A user without write rights to the machine hive's folder reads it but
// cannot open it for writing or change it; the hive stays as it was. Root
// ignores permission bits, so as root the check runs in a child that has
// become an ordinary user.
TEST_F(HiveSharing, MachineHiveIsReadOnlyForOrdinaryUsers)
{
    {
        RegistryKey key;
        ASSERT_EQ(key.Create(Hive::LocalMachine, kStrobixKey), Status::Success);
        ASSERT_EQ(key.SetString("strobixdir", "/opt/strobix/strobix"), Status::Success);
    }
    const std::string before = ReadFile(MachineHive());
    if (geteuid() == 0 && !OthersCanReach(folder))
        GTEST_SKIP() << "an ordinary user cannot reach " << folder;
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);

    const pid_t child = Spawn([] {
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            return 10;
        RegistryKey reader;
        if (reader.Open(Hive::LocalMachine, kStrobixKey, Access::Read) != Status::Success)
            return 1;
        if (ReadText(reader, "strobixdir") != "/opt/strobix/strobix")
            return 2;
        RegistryKey writer;
        if (writer.Create(Hive::LocalMachine, kStrobixKey) != Status::AccessDenied)
            return 3;
        if (writer.Open(Hive::LocalMachine, kStrobixKey, Access::All) != Status::AccessDenied)
            return 4;
        if (writer.Create(Hive::LocalMachine, "SOFTWARE\\Quorvella\\Other") != Status::AccessDenied)
            return 5;
        return 0;
    });
    const int code = ExitCode(child);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(code, 0) << "the child's check " << code << " failed";
    EXPECT_EQ(ReadFile(MachineHive()), before);
}

// A hive whose folder cannot be created (its parent is a file) has no keys
// to read and refuses writes, the way a machine hive refuses a user.
TEST_F(HiveSharing, HiveThatCannotBeCreated)
{
    const fs::path blocker = folder / "blocker";
    WriteFile(blocker, "not a folder");
    setenv("STROBIX_REGISTRY_DIR", (blocker / "hives").c_str(), 1);

    RegistryKey key;
    EXPECT_EQ(key.Open(Hive::LocalMachine, kStrobixKey, Access::Read), Status::NotFound);
    EXPECT_EQ(key.Create(Hive::LocalMachine, kStrobixKey), Status::AccessDenied);
    EXPECT_EQ(key.Create(Hive::CurrentUser, kStrobixKey), Status::AccessDenied);
    EXPECT_EQ(ReadFile(blocker), "not a folder");
}

}  // namespace
