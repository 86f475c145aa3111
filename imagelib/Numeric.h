#pragma once
// Conversions of floating values to integers that truncate toward zero the
// way the processor does, without undefined behaviour for values out of
// range, and overflow-checked size products.
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace pixio {

// Truncation toward zero; NaN and values outside the 64-bit range give
// INT64_MIN, the processor's "integer indefinite" value.
inline int64_t TruncateToInt64(double value)
{
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0))
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

// The product of the factors, or false when it does not fit in 64 bits.
inline bool CheckedProduct(std::initializer_list<uint64_t> factors, uint64_t& product)
{
    uint64_t result = 1;
    for (uint64_t factor : factors) {
        if (__builtin_mul_overflow(result, factor, &result))
            return false;
    }
    product = result;
    return true;
}

}  // namespace pixio
