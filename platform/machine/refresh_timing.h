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

// A refresh rate in Hz as a fraction: refreshes per so many seconds. A PC
// may run the display at another rate than its own (presenting_schedule.h);
// the dot clock is then that rate times 359,200 dots.
struct Rate {
    uint64_t refreshes = 0;
    uint64_t seconds = 1;
};

inline constexpr Rate kVgaRate{kRefreshesPerSecondNumerator, kRefreshesPerSecondDenominator};

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;

// The dots counted by the given nanosecond. 128 bits, since a host's
// monotonic clock may read weeks of nanoseconds.
constexpr uint64_t dotsAt(uint64_t nanoseconds, Rate rate = kVgaRate)
{
    return static_cast<uint64_t>(
        static_cast<unsigned __int128>(nanoseconds) * rate.refreshes * kDotsPerRefresh /
        (static_cast<unsigned __int128>(rate.seconds) * kNanosecondsPerSecond));
}

// The refresh under way at the given nanosecond.
constexpr uint64_t refreshAt(uint64_t nanoseconds, Rate rate = kVgaRate)
{
    return dotsAt(nanoseconds, rate) / kDotsPerRefresh;
}

// The first whole nanosecond at which the given refresh has begun.
constexpr uint64_t refreshStartNanoseconds(uint64_t refresh, Rate rate = kVgaRate)
{
    const unsigned __int128 top =
        static_cast<unsigned __int128>(refresh) * rate.seconds * kNanosecondsPerSecond;
    return static_cast<uint64_t>((top + rate.refreshes - 1) / rate.refreshes);
}

// For a clock of ticksPerSecond that starts with refresh 0 (a recording's
// samples, a GIF's hundredths of a second): its tick nearest to the start of
// the given refresh. At 70.086 Hz there is never a tie, as the rate's
// numerator is odd; elsewhere a tie goes to the later tick.
constexpr uint64_t tickAtRefresh(uint64_t refresh, uint64_t ticksPerSecond, Rate rate = kVgaRate)
{
    const unsigned __int128 scaled =
        static_cast<unsigned __int128>(refresh) * rate.seconds * ticksPerSecond;
    return static_cast<uint64_t>((scaled + rate.refreshes / 2) / rate.refreshes);
}

} // namespace refresh_timing
