// A diagnostic of the real PC, not a setting of the program: when the
// environment names a file in INTRO_PACING_LOG, the time of every retrace
// the program sees is written there, one line each, in nanoseconds of the
// monotonic clock, so that the pacing can be measured from outside.
#pragma once

#include <cstdint>

namespace real_pc {

// Opens the log if one is asked for.
void pacingLogOpen();

// The program's thread, at each retrace it sees.
void pacingLogRetrace(uint64_t nanoseconds);

// Writes what is still buffered.
void pacingLogFlush();

} // namespace real_pc
