// The display's refresh rate, found from the times at which its refreshes
// were seen: the presents that wait for its vsync, or a page's animation
// frames. The real PC and the page feed it the same way, and so may any PC
// that sees its display's refreshes go by.
//
// A second of refreshes makes one measure. A display's refreshes come
// like a clock: four in five intervals lie within 1/50 of the median (or
// half a millisecond, as a page's times are coarse), or the times are no
// display's (presents that wait for nothing) and measure nothing. A refresh the PC missed makes an
// interval of two; it still counts, as the two refreshes it spans. A gap longer than 100 ms (a page
// in another tab, a window hidden) starts the second again.
//
// A display that reports its rate (a mode's whole Hz) is taken at its word
// unless the measure says otherwise by more than 1/2000, the gap between 60
// and 59.94 Hz being 1/1000; a measure more than 1% from the report is no
// measure of that display. Without a report, a measure within 1/2000 of a
// whole Hz is that Hz. After the first measure, later ones count only when
// they differ by more than 3%: the window was taken to another display.
//
// Until the first measure, a display that reports nothing has a first
// guess: the median of the first few intervals, the whole Hz within 1% of
// it if there is one, guessed again as the intervals double in number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine/presenting_schedule.h"

namespace display_rate {

using presenting_schedule::Rate;

// A display that reports no rate.
inline constexpr Rate kNoRate{0, 1};

class Measure {
  public:
    // From nothing, for a display that reports the given rate (or kNoRate).
    void restart(Rate reported);

    // A refresh seen at the given time (nanoseconds of a monotonic clock).
    // True when it changes the rate measured or guessed.
    bool refreshSeen(uint64_t nanoseconds);

    // The rate measured, or kNoRate while none is.
    Rate measured() const { return measured_; }
    // The first guess, or kNoRate while there is none or once measured.
    Rate guessed() const { return measured_.refreshes == 0 ? guessed_ : kNoRate; }

  private:
    static constexpr size_t kMostIntervals = 256;

    uint64_t medianInterval() const;
    bool measureWindow();
    bool guess();

    Rate reported_ = kNoRate;
    Rate measured_ = kNoRate;
    Rate guessed_ = kNoRate;
    size_t nextGuessAt_ = 0;
    uint64_t intervals_[kMostIntervals] = {};
    size_t count_ = 0;
    uint64_t windowStart_ = 0;
    uint64_t last_ = 0;
    bool anySeen_ = false;
};

} // namespace display_rate
