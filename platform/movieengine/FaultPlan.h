#pragma once
// The engine's fault plan: which operation fails, after how many successful
// calls, and how many times, so that tests reach every failure of a caller.
#include <cstdint>
#include <string>
#include <string_view>

namespace movieengine {

class FaultPlan {
public:
    // An empty operation name clears the plan.
    void Set(std::string_view operation, int32_t skip, int32_t count);
    // Replaces the plan from "Name[:skip[:count]]"; clears it for an empty
    // or malformed text.
    void Parse(std::string_view text);
    // Counts one call of operation; true when that call is to fail.
    bool Fails(std::string_view operation);

private:
    std::string operation;
    int32_t skip = 0;
    int32_t count = 0;
};

}  // namespace movieengine
