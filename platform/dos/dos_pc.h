// Inside the DOS PC: what its own files share and nothing of the intro sees.
//
// The program is a .COM: code, data and stack in one 64 KB segment, which
// CS, DS, ES and SS all hold, and a pointer is an offset in it. The display
// window, DOS's blocks and the driver lie outside it and are reached through
// FS (the display window only) and GS, by segment and 16-bit offset, as in
// real mode and in virtual 8086 mode alike.
#pragma once

#include <cstdint>

#include "platform/frame_pass_rule.h"
#include "platform/pc.h"

namespace dos {

// The program's segment, as DOS gave it.
uint16_t programSegment();

// What the program that runs on this PC makes of it: INTRO.COM runs the
// intro, CAPTURE.COM runs it and records frames.
void runProgram();

// The moments CAPTURE.COM watches (frame_pass_rule.h).
void noteShowEvent(ProgramEvent event);

// The mode the display was last switched to.
extern uint8_t videoMode;
inline bool inGraphicsMode()
{
    return videoMode == kModeGraphics320x200;
}

// One character to DOS's standard output (INT 21h, AH = 02h, DL = character),
// which a redirection sends to a file and which, in graphics mode, the ROM
// draws on the graphics screen.
void writeStandardOutput(char character);

// The Ctrl-Break stop: a break seen since the last check empties the key
// buffer, writes "^C" and stops the program with exit code 255.
void ctrlBreakCheck();
void armCtrlBreak();
// Puts back the break vectors the program found; called at every stop.
void releaseCtrlBreak();

// The console's cursor, 0-based, kept in step with the ROM's cursor: shown
// at the ROM's after each write, and taken from the ROM's after a mode
// switch, which puts it at the top left.
void consoleShowCursor();
void consoleFollowModeSwitch();

} // namespace dos
