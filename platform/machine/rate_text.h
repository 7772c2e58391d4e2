// The rate the show is presented at, as a viewer writes it: `vga`,
// `display`, or a number of Hz with up to three decimals ("60", "59.94").
// The real PC's --rate, the page's ?rate= and intro-capture's --rate read it
// the same way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/machine/presenting_schedule.h"

namespace rate_text {

// Slower than film the show is no longer a show; faster than the quickest
// displays nobody sees it.
inline constexpr uint64_t kSlowestHz = 24;
inline constexpr uint64_t kFastestHz = 240;

// What is wrong with a rate that does not read, after the option's name.
inline constexpr std::string_view kExpected =
    "takes vga, display or a rate in Hz from 24 to 240, not";

// The longest text that may name a rate: room for leading zeros, as any
// number may have ("060", "0060", "00060" are all 60), but not for a
// flood of them.
inline constexpr size_t kLongestText = 31;

// False for anything else: nothing, a sign, an exponent, NaN, a rate out of
// range, more than three decimals, more than kLongestText characters.
constexpr bool readRate(std::string_view text, presenting_schedule::RateSetting& setting)
{
    using presenting_schedule::RateChoice;
    if (text == "vga") {
        setting = {RateChoice::vga, {}};
        return true;
    }
    if (text == "display") {
        setting = {RateChoice::display, {}};
        return true;
    }
    constexpr int kMostDecimals = 3;
    // Beyond three digits of Hz the rate is out of range whatever follows.
    constexpr int kMostSignificantWholeDigits = 3;
    if (text.size() > kLongestText) {
        return false;
    }
    uint64_t refreshes = 0;
    uint64_t seconds = 1;
    int wholeDigits = 0;
    int significantWholeDigits = 0;
    int decimals = -1;
    for (const char c : text) {
        if (c == '.' && decimals < 0 && wholeDigits > 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9' || decimals == kMostDecimals ||
            significantWholeDigits == kMostSignificantWholeDigits) {
            return false;
        }
        refreshes = refreshes * 10 + static_cast<uint64_t>(c - '0');
        if (decimals >= 0) {
            ++decimals;
            seconds *= 10;
        } else {
            ++wholeDigits;
            significantWholeDigits += refreshes > 0 ? 1 : 0;
        }
    }
    if (wholeDigits == 0 || decimals == 0 || refreshes < kSlowestHz * seconds ||
        refreshes > kFastestHz * seconds) {
        return false;
    }
    setting = {RateChoice::number, presenting_schedule::lowestTerms({refreshes, seconds})};
    return true;
}

// A rate in Hz as few digits as say it exactly, to the thousandth: "60",
// "59.94", "70.086". A display's measured rate is known to the hundredth.
inline void writeHertz(char* out, size_t size, presenting_schedule::Rate rate, int decimals = 3)
{
    // "%.*f" always writes the point, so every trailing zero is a decimal.
    const int written =
        std::snprintf(out, size, "%.*f", decimals, presenting_schedule::hertz(rate));
    if (written <= 0 || static_cast<size_t>(written) >= size) {
        return;
    }
    size_t length = static_cast<size_t>(written);
    while (out[length - 1] == '0') {
        --length;
    }
    if (out[length - 1] == '.') {
        --length;
    }
    out[length] = '\0';
}

inline constexpr int kDisplayDecimals = 2;

inline int speedPercent(presenting_schedule::Rate emulated)
{
    return static_cast<int>(100 * presenting_schedule::showSpeed(emulated) + 0.5);
}

// What the viewer is told of the rate chosen, on a display of the given
// rate, which it may report or not, the state first: "exact (70.086 Hz)",
// "smooth, 60 Hz screen, 86% speed", "60 Hz, 86% speed".
inline void describeRate(char* out, size_t size, presenting_schedule::RateSetting setting,
                         presenting_schedule::Rate display, bool displayKnown = true)
{
    using presenting_schedule::RateChoice;
    const presenting_schedule::Rate emulated = presenting_schedule::emulatedRate(setting, display);
    const int percent = speedPercent(emulated);
    char hertz[16];
    switch (setting.choice) {
    case RateChoice::vga:
        writeHertz(hertz, sizeof hertz, emulated);
        std::snprintf(out, size, "exact (%s Hz)", hertz);
        return;
    case RateChoice::display:
        writeHertz(hertz, sizeof hertz, display, kDisplayDecimals);
        if (!displayKnown) {
            std::snprintf(out, size,
                          "smooth, a screen that reports no rate taken for %s Hz, %d%% speed",
                          hertz, percent);
            return;
        }
        std::snprintf(out, size, "smooth, %s Hz screen, %d%% speed", hertz, percent);
        return;
    case RateChoice::number:
        writeHertz(hertz, sizeof hertz, emulated);
        std::snprintf(out, size, "%s Hz, %d%% speed", hertz, percent);
        return;
    }
}

// How many of the display's refreshes show each of the show's, when each
// shows for the same number (up to 4); 0 when they do not fall evenly.
constexpr uint64_t refreshesPerFrame(presenting_schedule::Rate display,
                                     presenting_schedule::Rate emulated)
{
    for (uint64_t k = 1; k <= 4; ++k) {
        if (static_cast<unsigned __int128>(display.refreshes) * emulated.seconds ==
            static_cast<unsigned __int128>(k) * emulated.refreshes * display.seconds) {
            return k;
        }
    }
    return 0;
}

// The line that says, when the show starts, at what rate it runs and what
// that gives on the display: "the show at 60 Hz, one frame every refresh,
// 86% speed". A display that reports no rate is said to, with what
// `display` takes it for.
inline void describeShow(char* out, size_t size, presenting_schedule::RateSetting setting,
                         presenting_schedule::Rate display, bool displayKnown)
{
    const presenting_schedule::Rate emulated = presenting_schedule::emulatedRate(setting, display);
    const int percent = speedPercent(emulated);
    char shown[16];
    char screen[16];
    writeHertz(shown, sizeof shown, emulated,
               setting.choice == presenting_schedule::RateChoice::display ? kDisplayDecimals : 3);
    writeHertz(screen, sizeof screen, display, kDisplayDecimals);
    if (!displayKnown) {
        if (setting.choice == presenting_schedule::RateChoice::display) {
            std::snprintf(out, size,
                          "the show at %s Hz, %d%% speed: the display reports no rate, and "
                          "display takes it for %s Hz",
                          shown, percent, screen);
        } else {
            std::snprintf(out, size, "the show at %s Hz, %d%% speed: the display reports no rate",
                          shown, percent);
        }
        return;
    }
    const uint64_t k = refreshesPerFrame(display, emulated);
    if (k == 1) {
        std::snprintf(out, size, "the show at %s Hz, one frame every refresh, %d%% speed", shown,
                      percent);
    } else if (k > 1) {
        std::snprintf(out, size,
                      "the show at %s Hz, one frame every %d refreshes of this %s Hz display, "
                      "%d%% speed",
                      shown, static_cast<int>(k), screen, percent);
    } else {
        std::snprintf(out, size,
                      "the show at %s Hz, %d%% speed: this %s Hz display shows some frames "
                      "twice or never",
                      shown, percent, screen);
    }
}

// For --help: what `display` gives on this display.
inline void describeDisplayChoice(char* out, size_t size, presenting_schedule::Rate display,
                                  bool displayKnown)
{
    const presenting_schedule::Rate emulated =
        presenting_schedule::emulatedRate({presenting_schedule::RateChoice::display, {}}, display);
    char shown[16];
    char screen[16];
    writeHertz(shown, sizeof shown, emulated, kDisplayDecimals);
    writeHertz(screen, sizeof screen, display, kDisplayDecimals);
    if (displayKnown) {
        std::snprintf(out, size,
                      "This display runs at %s Hz: --rate display shows the show at %s Hz, %d%% "
                      "speed.",
                      screen, shown, speedPercent(emulated));
    } else {
        std::snprintf(out, size,
                      "This display reports no rate: --rate display takes it for %s Hz and shows "
                      "the show at %s Hz, %d%% speed.",
                      screen, shown, speedPercent(emulated));
    }
}

} // namespace rate_text
