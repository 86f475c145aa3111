/*
 * Turns a float rate into an exact fraction and derives from it the QuickTime timing, the written
 * text and durations.
 */
#include "FrameRate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

constexpr uint32_t kQuickTimeScale = 600;
constexpr uint32_t kBroadcastDenominator = 1001;

}  // namespace

FrameRate::FrameRate(float rate)
{
    // Below a thousandth the rate is taken as one thousandth: a divisor must
    // never be 0.
    const double scaled = std::isfinite(rate) ? std::round(static_cast<double>(rate) * 1000.0) : 0.0;
    thousandths = static_cast<uint32_t>(std::clamp(scaled, 1.0, 4.0e9));
    const uint32_t whole = (thousandths + 500) / 1000;
    const auto broadcast = static_cast<uint32_t>(std::llround(whole * 1000.0 * 1000.0 / kBroadcastDenominator));
    // 29.97 gives 29970 thousandths and whole 30, and 30 * 1000000 / 1001 rounds to 29970, so the
    // rate becomes 30000/1001; 12.5 gives 12500 against 12987 and falls through to 25/2.
    if (whole > 0 && thousandths % 1000 != 0 && broadcast == thousandths) {
        numerator = whole * 1000;
        denominator = kBroadcastDenominator;
        return;
    }
    const uint32_t divisor = std::gcd(thousandths, 1000u);
    numerator = thousandths / divisor;
    denominator = 1000 / divisor;
}

int32_t FrameRate::TimeScale() const
{
    const uint64_t units = uint64_t{kQuickTimeScale} * denominator;
    // For 25/2, 1200 % 25 == 0, which gives scale 600 and duration 48; for 30000/1001, 600600 %
    // 30000 leaves 600, which gives scale 30000 and duration 1001.
    return units % numerator == 0 ? static_cast<int32_t>(kQuickTimeScale) : static_cast<int32_t>(numerator);
}

int32_t FrameRate::FrameDuration() const
{
    const uint64_t units = uint64_t{kQuickTimeScale} * denominator;
    return units % numerator == 0 ? static_cast<int32_t>(units / numerator) : static_cast<int32_t>(denominator);
}

std::string FrameRate::Text() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%03u", thousandths / 1000, thousandths % 1000);
    std::string written = text;
    // 25000 thousandths print as 25.000, then lose the zeros and the dot to read 25.
    while (written.back() == '0')
        written.pop_back();
    if (written.back() == '.')
        written.pop_back();
    return written;
}

double FrameRate::Seconds(int64_t frames) const
{
    return static_cast<double>(frames) * denominator / numerator;
}
