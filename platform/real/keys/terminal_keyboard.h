// Keys typed into the terminal, for the PC's keyboard. Called on the
// program's thread only.
#pragma once

#include <cstdint>

namespace real_pc {

// The window's own keys typed into the terminal (F11 full screen, F12 a
// screenshot), handed up to the caller for the window to act on.
struct TerminalWindowKeys {
    int fullScreenToggles = 0;
    int screenshots = 0;
};

// Reads what the terminal has sent, without waiting, and puts the keys into
// the BIOS buffer (Ctrl-C as the Ctrl-Break). Input that is not a terminal
// (a file, a pipe, a device) is keys typed ahead: it is read only as far
// as one key, and only when one is wanted, so that input that never runs
// dry neither holds the program nor outruns it.
TerminalWindowKeys terminalKeysPoll(uint64_t nowNanoseconds);

// The program needs a key: it waits for one, or a new refresh has begun,
// at which the show asks for one. Input that is not a terminal may then
// give one more.
void terminalKeyWanted();

// The descriptor to wait on for more keys, or -1 when the terminal sends no
// more (there is none, or its input has ended) or, for input that is not a
// terminal, while no key is wanted.
int terminalKeysDescriptor();

// When a lone ESC has waited long enough to count as the Esc key, or 0 when
// no ESC waits.
uint64_t terminalKeysDeadline();

} // namespace real_pc
