// How the program's thread sleeps to the next retrace, and what it asks of
// the host for being woken on time.
//
// A host under load wakes a sleeping thread late now and then; late by more
// than the machine's clock can absorb (machine_clock.h), a refresh is lost.
// What an unprivileged program can do about it: ask for a timer slack of
// none (the kernel otherwise lets a sleep run up to 50 us long to gather
// wake-ups), ask for round-robin real-time scheduling where the host
// permits it, and sleep to just before the retrace and wait out the rest on
// the clock. The first two are taken, for the window's thread too (its
// presenting is the other half of being on time); spinning costs the
// processor time it spins, so it is only there to be measured: INTRO_WAKE
// (a comma-separated list of slack, realtime, window (real-time for the
// window's thread) and spin=MICROSECONDS, or none) replaces the choice, for
// bench/under_load.sh.
#pragma once

#include <cstdint>

namespace real_pc {

struct WakeChoice {
    bool noTimerSlack = true;
    bool realTime = true;
    uint64_t spinNanoseconds = 0;
    bool windowRealTime = true;
};

enum class WakeThread { program, window };

// The choice for the given INTRO_WAKE (null: the default).
WakeChoice wakeChoiceOf(const char* setting);

// The program's thread when it starts, and the window's: asks the host for
// what the choice holds for it. Gives whether real-time scheduling was
// granted.
bool wakeChoiceApply(const WakeChoice& choice, WakeThread thread);

// Sleeps until the host's monotonic clock reads the given time.
void sleepUntilHostNanoseconds(const WakeChoice& choice, uint64_t host);

} // namespace real_pc
