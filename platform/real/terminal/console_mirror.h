// The text console's output shown in the terminal: each character the
// program writes in text mode, in its colours, and the clearing of the
// screen at a mode set. Called on the program's thread only.
#pragma once

#include <cstdint>

namespace real_pc {

// A character written at the cursor, or a control character (CR, LF, BS,
// BEL), in the attribute it was written with.
void mirrorConsoleCharacter(uint8_t character, uint8_t attribute);

// The display was set to a text mode: blank screen, cursor at the top left.
void mirrorTextModeSet();

// The terminal shows something else (the shell wrote over it while the job
// was stopped): the whole text screen again, in its colours, with the
// cursor where the PC's is.
void mirrorRedrawTextScreen();

} // namespace real_pc
