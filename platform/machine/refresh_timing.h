// Mode 13h's refresh: a 25.175 MHz dot clock over 800 dots by 449 lines, so
// one refresh lasts 359,200 dots (14.2684 ms, 70.086 Hz). The retrace clock
// runs on it, the music is composed to it, and a recording of the show has
// one frame per refresh; this is the one place that counts it.
//
// Time is counted from power-on, the instant refresh 0 begins.
#pragma once

#include <cstdint>
#include <numeric>

namespace refresh_timing {

constexpr uint64_t kDotClockHz = 25'175'000;
constexpr uint64_t kDotsPerLine = 800;
constexpr uint64_t kLinesPerRefresh = 449;
constexpr uint64_t kDotsPerRefresh = kDotsPerLine * kLinesPerRefresh;

// The refresh rate exactly, in lowest terms: 125,875 refreshes every 1,796
// seconds.
constexpr uint64_t kRefreshesPerSecondNumerator =
    kDotClockHz / std::gcd(kDotClockHz, kDotsPerRefresh);
constexpr uint64_t kRefreshesPerSecondDenominator =
    kDotsPerRefresh / std::gcd(kDotClockHz, kDotsPerRefresh);

constexpr double kRefreshSeconds =
    static_cast<double>(kDotsPerRefresh) / static_cast<double>(kDotClockHz);

// The dot clock in whole numbers: 1007 dots in 40,000 ns.
constexpr uint64_t kDotsPerStep = 1007;
constexpr uint64_t kNanosecondsPerStep = 40000;
static_assert(kDotsPerStep * 1'000'000'000 == kDotClockHz * kNanosecondsPerStep);

// The dots counted by the given nanosecond. 128 bits, since a host's
// monotonic clock may read weeks of nanoseconds.
constexpr uint64_t dotsAt(uint64_t nanoseconds)
{
    return static_cast<uint64_t>(static_cast<unsigned __int128>(nanoseconds) * kDotsPerStep /
                                 kNanosecondsPerStep);
}

// The refresh under way at the given nanosecond.
constexpr uint64_t refreshAt(uint64_t nanoseconds)
{
    return dotsAt(nanoseconds) / kDotsPerRefresh;
}

// The first whole nanosecond at which the given refresh has begun.
constexpr uint64_t refreshStartNanoseconds(uint64_t refresh)
{
    const unsigned __int128 dots = static_cast<unsigned __int128>(refresh) * kDotsPerRefresh;
    return static_cast<uint64_t>((dots * kNanosecondsPerStep + kDotsPerStep - 1) / kDotsPerStep);
}

// For a clock of ticksPerSecond that starts with refresh 0 (a recording's
// samples, a GIF's hundredths of a second): its tick nearest to the start of
// the given refresh. There is never a tie, as the rate's numerator is odd.
constexpr uint64_t tickAtRefresh(uint64_t refresh, uint64_t ticksPerSecond)
{
    const unsigned __int128 scaled =
        static_cast<unsigned __int128>(refresh) * kRefreshesPerSecondDenominator * ticksPerSecond;
    return static_cast<uint64_t>((scaled + kRefreshesPerSecondNumerator / 2) /
                                 kRefreshesPerSecondNumerator);
}

} // namespace refresh_timing
