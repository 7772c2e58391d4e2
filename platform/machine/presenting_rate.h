// The rate the show is presented at, kept in one place: the rate chosen,
// what the display says of its own and what it is measured to run at, and
// from both, by the presenting schedule (presenting_schedule.h), the rate
// the emulated retrace runs at. The retrace clock asks it at each refresh;
// nothing else carries the rate.
//
// A PC tells it the choice once, before power-on (the page's switch may
// choose again while the show runs), and tells it of its display whenever
// it learns something: the rate the display reports, and each refresh it
// sees go by (display_rate_measure.h). The PC's window and the page may run
// on another thread than the program's: every call may come from any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine/presenting_schedule.h"

namespace presenting_rate {

using presenting_schedule::Rate;
using presenting_schedule::RateSetting;

// What a display that reports no rate and has not been measured is taken
// to run at: the commonest rate of all.
inline constexpr Rate kRateTakenWithoutReport{60, 1};

void choose(RateSetting setting);
RateSetting choice();

// What is known of the display.
enum class DisplayKnown {
    nothing,  // no display has been found (intro-capture, --help without one)
    noReport, // a display that reports no rate, not measured (yet)
    guessed,  // one that reports none, from its first few refreshes
    reported, // the rate its mode reports
    measured, // the rate its refreshes came at
};

// The rate the display's mode or monitor reports, or display_rate::kNoRate
// when it reports none. Each report starts measuring afresh: it comes from
// another display, or a new mode of this one.
void displayReported(Rate rate);

// A refresh of the display seen at the given time of the host's monotonic
// clock: a present that waited for it, or an animation frame.
void displayRefreshSeen(uint64_t nanoseconds);

// The display's rate as best known: measured, else reported or guessed,
// else kRateTakenWithoutReport.
Rate displayRate();
DisplayKnown displayKnown();

// The rate the emulated retrace runs at, by the choice and the display's
// rate, and how often it has changed since the start: the retrace clock
// takes a new rate at the next refresh.
Rate emulated();
uint64_t emulatedChanges();

// What the viewer is told, each as one line without its end:
// where a title or the page names the choice ("exact (70.086 Hz)");
void describeChoice(char* out, size_t size);
// in the terminal when the show starts ("the show at 60 Hz, one frame every
// refresh, 86% speed");
void describeShow(char* out, size_t size);
// in --help, what `display` gives on this display, or "" when no display
// has been found.
void describeDisplayChoice(char* out, size_t size);

// Back to power-on's: vga, no display known.
void reset();

} // namespace presenting_rate
