// Mode 13h's refresh: a 25.175 MHz dot clock over 800 dots by 449 lines, so
// one refresh lasts 359,200 dots (14.2684 ms, 70.086 Hz). The retrace clock
// runs on it, and the music is composed to it.
#pragma once

#include <cstdint>

namespace refresh_timing {

constexpr uint64_t kDotClockHz = 25'175'000;
constexpr uint64_t kDotsPerLine = 800;
constexpr uint64_t kLinesPerRefresh = 449;
constexpr uint64_t kDotsPerRefresh = kDotsPerLine * kLinesPerRefresh;

// The dot clock in whole numbers: 1007 dots in 40,000 ns.
constexpr uint64_t kDotsPerStep = 1007;
constexpr uint64_t kNanosecondsPerStep = 40000;
static_assert(kDotsPerStep * 1'000'000'000 == kDotClockHz * kNanosecondsPerStep);

constexpr double kRefreshSeconds =
    static_cast<double>(kDotsPerRefresh) / static_cast<double>(kDotClockHz);

} // namespace refresh_timing
