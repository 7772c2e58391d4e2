// The PC's own clock, read to the timer's 1,193,182 Hz: what says, in the
// emulated time of a PC that runs slower or faster than ours, how long the
// show's passes took.
#pragma once

#include <cstdint>

namespace pit_clock {

constexpr uint32_t kTicksPerSecond = 1193182;

// Puts timer channel 0 into mode 2 (a rate generator that counts down by one
// a tick) at the BIOS's rate of 65,536 ticks an interrupt, so that its count
// and the BIOS tick count together read as one clock.
void start();

// Timer ticks since midnight, as the BIOS counts them, modulo 2^32.
uint32_t now();

} // namespace pit_clock
