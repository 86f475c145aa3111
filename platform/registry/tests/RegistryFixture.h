#pragma once
// Gives each test hives of its own: STROBIX_REGISTRY_DIR points at a fresh
// folder named after the test, so that tests run in parallel never share a
// hive, and no fault stays pending after a test.
#include "Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace platform::registry {

inline void PrintTo(Status status, std::ostream* out)
{
    static const char* const names[] = {"Success", "NotFound", "AccessDenied", "MoreData",
                                        "UnreadableHive", "WriteFailed", "InvalidArgument"};
    *out << names[static_cast<int>(status)];
}

}  // namespace platform::registry

namespace registrytest {

namespace fs = std::filesystem;
using namespace platform::registry;

inline const char* const kStrobixKey = "SOFTWARE\\Quorvella\\Strobix";

class RegistryFixture : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        folder = fs::path(std::getenv("STROBIX_REGISTRY_DIR")) / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        saved = std::getenv("STROBIX_REGISTRY_DIR");
        setenv("STROBIX_REGISTRY_DIR", folder.c_str(), 1);
    }

    void TearDown() override
    {
        setenv("STROBIX_REGISTRY_DIR", saved.c_str(), 1);
        ClearFaults();
    }

    fs::path UserHive() const { return folder / "user.reg"; }
    fs::path MachineHive() const { return folder / "machine.reg"; }

    static void WriteFile(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder;
    std::string saved;
};

// Reads a value the way the settings reader does: ask for the size, take a
// buffer one byte larger with a NUL at the end, read, use it as text.
// Nothing when either step fails.
inline std::optional<std::string> ReadText(const RegistryKey& key, const std::string& name)
{
    size_t size = 0;
    if (key.QueryValueSize(name, size) != Status::Success)
        return std::nullopt;
    std::vector<char> buffer(size + 1, 'X');
    buffer[size] = '\0';
    if (key.QueryValue(name, buffer.data(), size) != Status::Success)
        return std::nullopt;
    EXPECT_EQ(buffer.back(), '\0');
    return std::string(buffer.data(), size);
}

}  // namespace registrytest
