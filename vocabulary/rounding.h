// Floating point to integer as the intro converts it: to the nearest value,
// halves away from zero (2.5 gives 3, -2.5 gives -3).
#pragma once

#include <cstdint>

#include "vocabulary/arithmetic16.h"

// For values whose integer part fits in 32 bits; the result wraps to 16.
// The fraction is taken by subtracting the truncated value, which is exact,
// so a value just below a half is not pushed over it as adding 0.5 would.
constexpr int16_t roundHalfAwayFromZero(double value)
{
    const auto whole = static_cast<int32_t>(value);
    const double fraction = value - whole;
    if (fraction >= 0.5) {
        return wrap16(whole + 1);
    }
    if (fraction <= -0.5) {
        return wrap16(whole - 1);
    }
    return wrap16(whole);
}
