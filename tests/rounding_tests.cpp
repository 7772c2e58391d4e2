// Floating point to integer, as the bar position and the fixed ramps use it.
#include <cstdint>
#include <gtest/gtest.h>

#include "vocabulary/rounding.h"

namespace {

TEST(Rounding, HalvesGoAwayFromZeroAndOtherFractionsToTheNearest)
{
    struct Case {
        double value;
        int16_t expected;
    };
    const Case cases[] = {
        {2.5, 3},
        {62.5, 63},
        {-2.5, -3},
        {0.5, 1},
        {-0.5, -1},
        {2.4999999, 2},
        {13.5, 14},
        {14.8005, 15},
        {27.5, 28},
        {52.8, 53},
        {-1.2, -1},
        {0.0, 0},
        // Just below a half: adding 0.5 first would round this up.
        {0.49999999999999994, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfAwayFromZero(c.value), c.expected) << c.value;
    }
}

} // namespace
