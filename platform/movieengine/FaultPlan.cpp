/*
 * Holds one planned fault, set directly or parsed from "Name[:skip[:count]]", and counts calls so
 * the named operation fails after skip passing calls, for count calls.
 */
#include "FaultPlan.h"

#include <charconv>

namespace movieengine {
namespace {

// Reads a non-negative number after a ':' at the front of text; fallback
// when text is empty.
bool TakeNumber(std::string_view& text, int32_t fallback, int32_t& value)
{
    value = fallback;
    if (text.empty())
        return true;
    if (text.front() != ':')
        return false;
    text.remove_prefix(1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The negative test rejects text such as ":-1", which from_chars accepts for a signed type.
    if (error != std::errc() || value < 0)
        return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

}  // namespace

void FaultPlan::Set(std::string_view name, int32_t skipCalls, int32_t failures)
{
    operation = name;
    skip = skipCalls < 0 ? 0 : skipCalls;
    // A zero count disables the plan, so an empty name or negative failures clears it.
    count = name.empty() || failures < 0 ? 0 : failures;
}

void FaultPlan::Parse(std::string_view text)
{
    std::string_view name = text.substr(0, text.find(':'));
    text.remove_prefix(name.size());
    int32_t skipCalls = 0;
    int32_t failures = 0;
    if (!TakeNumber(text, 0, skipCalls) || !TakeNumber(text, 1, failures) || !text.empty()) {
        Set({}, 0, 0);
        return;
    }
    Set(name, skipCalls, failures);
}

bool FaultPlan::Fails(std::string_view name)
{
    if (count == 0 || name != operation)
        return false;
    // Example: skip 2 and count 3 let the first two matching calls pass, fail the next three, then
    // never fail again.
    if (skip > 0) {
        --skip;
        return false;
    }
    --count;
    return true;
}

}  // namespace movieengine
