// How the emulated display's refreshes meet the host's: at what rate the
// emulated retrace runs, and which emulated refresh each host refresh shows.
// The real PC, the page and intro-capture all present by it.
//
// The show counts its motion in refreshes and the card plays at its own
// rate, so the emulated refresh may last as long as a PC likes: the show
// then runs faster or slower, the music's blocks keep their pitch and
// length, and only the gaps between blocks follow the refresh.
//
// Host refresh i is seen half a host refresh after its start, at
// (i + 1/2) * host period of emulated time, and shows the latest emulated
// refresh begun by then. The half keeps an emulated retrace from falling on
// a host refresh's very edge when the two rates are in a whole ratio.
#pragma once

#include <cstdint>
#include <numeric>

#include "platform/machine/refresh_timing.h"

namespace presenting_schedule {

using refresh_timing::Rate;
// Mode 13h's own: 25,175,000 dots a second over 359,200 a refresh.
using refresh_timing::kVgaRate;

enum class RateChoice {
    vga,     // 70.086 Hz exactly; each host refresh shows the latest finished one
    display, // one emulated refresh every k host refreshes, k for the rate nearest 70.086 Hz
    number,  // the given rate exactly
};

struct RateSetting {
    RateChoice choice = RateChoice::vga;
    Rate number{};
};

constexpr double hertz(Rate rate)
{
    return static_cast<double>(rate.refreshes) / static_cast<double>(rate.seconds);
}

constexpr Rate lowestTerms(Rate rate)
{
    const uint64_t divisor = std::gcd(rate.refreshes, rate.seconds);
    return divisor == 0 ? rate : Rate{rate.refreshes / divisor, rate.seconds / divisor};
}

// How many host refreshes each emulated refresh lasts with `display`: the
// whole number that brings the display's rate nearest to 70.086 Hz.
constexpr uint64_t hostRefreshesPerRefresh(Rate display)
{
    const double vga = hertz(kVgaRate);
    const double shown = hertz(display);
    uint64_t k = 1;
    while (true) {
        const double here = shown / static_cast<double>(k) - vga;
        const double next = shown / static_cast<double>(k + 1) - vga;
        if ((next < 0 ? -next : next) >= (here < 0 ? -here : here)) {
            return k;
        }
        ++k;
    }
}

// The rate the emulated retrace runs at, on a display of the given rate.
constexpr Rate emulatedRate(RateSetting setting, Rate display)
{
    switch (setting.choice) {
    case RateChoice::vga:
        return kVgaRate;
    case RateChoice::number:
        return lowestTerms(setting.number);
    case RateChoice::display:
        break;
    }
    return lowestTerms(Rate{display.refreshes, display.seconds * hostRefreshesPerRefresh(display)});
}

// The show's speed against its own at 70.086 Hz.
constexpr double showSpeed(Rate emulated)
{
    return hertz(emulated) / hertz(kVgaRate);
}

// When host refresh i is seen, in half host periods from the start of host
// refresh 0: half a host refresh after its own start.
constexpr uint64_t seenAtHalfPeriods(uint64_t hostRefresh)
{
    return 2 * hostRefresh + 1;
}

// The emulated refresh that host refresh i shows, both counted from the same
// start: floor((i + 1/2) * host period / emulated period).
constexpr uint64_t shownRefresh(uint64_t hostRefresh, Rate display, Rate emulated)
{
    const unsigned __int128 top = static_cast<unsigned __int128>(seenAtHalfPeriods(hostRefresh)) *
                                  display.seconds * emulated.refreshes;
    const unsigned __int128 bottom =
        static_cast<unsigned __int128>(2) * display.refreshes * emulated.seconds;
    return static_cast<uint64_t>(top / bottom);
}

} // namespace presenting_schedule
