// The host's time that the PC has spent paused (the Pause key), which the
// machine's clock leaves out: the host's monotonic clock less this is the
// time the machine follows, and what anything timed by the machine's clock
// on another thread (the audio device hearing the card) must follow too.
// Grows only while the program's thread waits out a pause; read from any
// thread.
#pragma once

#include <cstdint>

namespace real_pc {

uint64_t pausedHostNanoseconds();

} // namespace real_pc
