// Inside the DOS PC: what its own files share and nothing of the intro sees.
//
// The program is a .COM: code, data and stack in one 64 KB segment, which
// CS, DS, ES and SS all hold. The segment registers' limits are opened to
// 4 GB at start-up (the 386's flat real mode), so a plain pointer reaches any
// byte of the PC's memory: the display window, DOS's blocks, the driver.
#pragma once

#include <cstdint>

#include "platform/frame_pass_rule.h"
#include "platform/pc.h"

namespace dos {

// The linear address at which the program's segment begins.
extern uint32_t segmentBase;

// Any byte of the first megabyte, by its linear address (at or above the
// program's own segment, where everything the intro touches lies).
inline uint8_t* linearPointer(uint32_t linear)
{
    return reinterpret_cast<uint8_t*>(linear - segmentBase);
}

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
