#pragma once
// The built movie engine module "QuickTime.qts" opened by a test, with its
// test hooks: fault injection and the count of live engine objects.
#include <cstdint>
#include <string>

namespace movtest {

// The built engine module "QuickTime.qts", kept loaded for the object's
// lifetime (so the client finds it loaded), with its test hooks.
class EngineHooks {
public:
    EngineHooks();
    ~EngineHooks();
    EngineHooks(const EngineHooks&) = delete;
    EngineHooks& operator=(const EngineHooks&) = delete;

    static std::string LibraryFolder();
    bool Loaded() const { return module != nullptr; }
    void Fail(const char* operation, int32_t skip = 0, int32_t count = 1);
    int32_t LiveObjects() const;

private:
    void* module = nullptr;
};

}  // namespace movtest
