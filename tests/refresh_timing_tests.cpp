// The refresh arithmetic against values worked out by hand: a refresh is
// 359,200 / 25,175,000 s = 14,268,123.138... ns, 1,796 s hold exactly
// 125,875 refreshes, and a week of nanoseconds must not overflow.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/machine/refresh_timing.h"

namespace {

TEST(RefreshTiming, TheRateIsExactInLowestTerms)
{
    EXPECT_EQ(refresh_timing::kRefreshesPerSecondNumerator, 125875u);
    EXPECT_EQ(refresh_timing::kRefreshesPerSecondDenominator, 1796u);
    EXPECT_NEAR(1.0 / refresh_timing::kRefreshSeconds, 70.0863, 1e-4);
}

TEST(RefreshTiming, EachRefreshStartsAtTheFirstWholeNanosecondInIt)
{
    struct Case {
        uint64_t refresh;
        uint64_t start;
    };
    const Case cases[] = {
        {0, 0},
        {1, 14'268'124},
        {2, 28'536'247},
        {70, 998'768'620},
        {125'875, 1'796'000'000'000},
        {42'388'196, 604'800'000'127'111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refresh);
        EXPECT_EQ(refresh_timing::refreshStartNanoseconds(c.refresh), c.start);
        EXPECT_EQ(refresh_timing::refreshAt(c.start), c.refresh);
        if (c.start > 0) {
            EXPECT_EQ(refresh_timing::refreshAt(c.start - 1), c.refresh - 1);
        }
    }
    // A week in: the refresh under way, a nanosecond short of the next.
    EXPECT_EQ(refresh_timing::refreshAt(604'800'000'000'000), 42'388'195u);
}

TEST(RefreshTiming, AnotherClockTicksNearestToEachRefreshStart)
{
    struct Case {
        uint64_t refresh;
        uint64_t ticksPerSecond;
        uint64_t tick;
    };
    const Case cases[] = {
        {0, 11025, 0},
        {1, 11025, 157},              // 157.306
        {125'875, 11025, 19'800'900}, // exactly 1,796 s
        {1000, 22050, 314'612},       // 314,612.115
        {65'536, 44100, 41'236'839},  // 41,236,839.163
        {1, 48000, 685},              // 684.870: rounds up
        {1, 100, 1},                  // 1.427
        {2, 100, 3},                  // 2.854
        {3, 100, 4},                  // 4.280
        {7, 100, 10},                 // 9.988
        {70, 100, 100},               // 99.877
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refresh << " at " << c.ticksPerSecond << " Hz");
        EXPECT_EQ(refresh_timing::tickAtRefresh(c.refresh, c.ticksPerSecond), c.tick);
    }
}

} // namespace
