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

// False for anything else: nothing, a sign, an exponent, NaN, a rate out of
// range, more than three decimals.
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
    uint64_t refreshes = 0;
    uint64_t seconds = 1;
    int wholeDigits = 0;
    int decimals = -1;
    for (const char c : text) {
        if (c == '.' && decimals < 0 && wholeDigits > 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9' || decimals == kMostDecimals || wholeDigits > 3) {
            return false;
        }
        refreshes = refreshes * 10 + static_cast<uint64_t>(c - '0');
        if (decimals >= 0) {
            ++decimals;
            seconds *= 10;
        } else {
            ++wholeDigits;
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
// "59.94", "70.086".
inline void writeHertz(char* out, size_t size, presenting_schedule::Rate rate)
{
    // "%.3f" always writes the point, so every trailing zero is a decimal.
    const int written = std::snprintf(out, size, "%.3f", presenting_schedule::hertz(rate));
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

// What the viewer is told of the rate chosen, on a display of the given
// rate: "exact: 70.086 Hz", "smooth on this 60 Hz screen: 86% speed",
// "60 Hz: 86% speed".
inline void describeRate(char* out, size_t size, presenting_schedule::RateSetting setting,
                         presenting_schedule::Rate display)
{
    using presenting_schedule::RateChoice;
    const presenting_schedule::Rate emulated = presenting_schedule::emulatedRate(setting, display);
    const int percent = static_cast<int>(100 * presenting_schedule::showSpeed(emulated) + 0.5);
    char hertz[16];
    switch (setting.choice) {
    case RateChoice::vga:
        writeHertz(hertz, sizeof hertz, emulated);
        std::snprintf(out, size, "exact: %s Hz", hertz);
        return;
    case RateChoice::display:
        writeHertz(hertz, sizeof hertz, display);
        std::snprintf(out, size, "smooth on this %s Hz screen: %d%% speed", hertz, percent);
        return;
    case RateChoice::number:
        writeHertz(hertz, sizeof hertz, emulated);
        std::snprintf(out, size, "%s Hz: %d%% speed", hertz, percent);
        return;
    }
}

} // namespace rate_text
