#pragma once
// Point sampling by a single-precision accumulator, shared by Resize and the
// thumbnail readers: position i is trunc(v_i), where v_0 = 0 and v_(i+1) is
// v_i + step rounded to single precision. Positions are held inside the
// source so that accumulated rounding can never reach past its last row or
// column.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Numeric.h"

namespace pixio {

inline std::vector<uint32_t> AccumulatedPositions(unsigned count, float step, unsigned sourceLength)
{
    std::vector<uint32_t> positions(count);
    const int64_t last = static_cast<int64_t>(sourceLength) - 1;
    float v = 0.0f;
    for (unsigned i = 0; i < count; ++i) {
        positions[i] = static_cast<uint32_t>(std::clamp<int64_t>(TruncateToInt64(v), 0, last));
        v = static_cast<float>(static_cast<double>(v) + step);
    }
    return positions;
}

}  // namespace pixio
