// Keys typed into the terminal, for the PC's keyboard. Called on the
// program's thread only.
#pragma once

#include <cstdint>

namespace real_pc {

// Reads what the terminal has sent, without waiting, and puts the keys into
// the BIOS buffer (Ctrl-C as the Ctrl-Break).
void terminalKeysPoll(uint64_t nowNanoseconds);

// The descriptor to wait on for more keys, or -1 when the terminal sends no
// more (there is none, or its input has ended).
int terminalKeysDescriptor();

// When a lone ESC has waited long enough to count as the Esc key, or 0 when
// no ESC waits.
uint64_t terminalKeysDeadline();

} // namespace real_pc
