// The Pause key, as the PC's keyboard handler has it: the machine holds
// still until the next key, and that key ends the pause without being
// typed. Called on the program's thread only, by the window's and the
// terminal's keys as they reach the BIOS buffer.
#pragma once

namespace real_pc {

// Pause was pressed.
void keyboardPauseBegins();

bool keyboardPaused();

// A key has come: true when it ended a pause and is therefore not typed.
bool keyboardPauseTakesKey();

} // namespace real_pc
