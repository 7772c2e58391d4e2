// Inside the PC: the hardware that the emulated machines share, and the few
// hooks by which each machine connects it to its world.
//
// Only platform code includes this header. The files in platform/machine/
// implement pc.h over the state below; platform/headless/, platform/real/
// and platform/web/ each implement every hook declared under "Backend hooks".
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace machine {

// ---------------------------------------------------------------------------
// Shared hardware state (common code owns it)

// The 64 KB display window at A000h.
extern uint8_t videoWindow[65536];

// The colour table: 256 entries of red, green, blue, 6 bits each.
extern uint8_t colourTable[256][3];

// The DAC's write position: entry and component (0 red, 1 green, 2 blue).
extern uint8_t dacWriteEntry;
extern uint8_t dacWriteComponent;

extern uint8_t videoMode;

// Modes 00h..03h and 07h are text modes and show the text screen; everything
// else draws pixels.
constexpr bool isTextMode(uint8_t mode)
{
    return mode <= 0x03 || mode == 0x07;
}

// The 80x25 text screen: character and attribute per cell, the cursor
// (0-based), the console colour attribute, and whether console output is
// drawn through the display ROM into the graphics frame buffer.
struct TextScreen {
    uint8_t character[25][80];
    uint8_t attribute[25][80];
    int cursorColumn;
    int cursorRow;
    uint8_t consoleAttribute;
    bool drawThroughRom;
};
extern TextScreen textScreen;

// The 8x8 ROM font: row r of code c is RomFont[c][r], bit 7 the left pixel.
extern const uint8_t RomFont[256][8];

// The glyphs the ROM's character service draws: RomFont after power-on, or
// another ROM's glyphs for codes 0..127 put in by romFontReplaceLowHalf.
extern const uint8_t (*romGlyphs)[8];

// Until the next power-on the ROM draws codes 0..127 with the given glyphs,
// in the form in which the video service hands out its 8x8 font (INT 10h,
// AX = 1130h, BH = 03h): 8 rows a code, bit 7 the left pixel. Codes 128..255
// keep RomFont's.
void romFontReplaceLowHalf(const uint8_t glyphs[128][8]);

// Puts one key into the BIOS key buffer as the keyboard interrupt would:
// character and scan code. Keys with a scan code above 84h are dropped, and
// so is a key that finds the buffer full.
void biosKeyPush(uint8_t character, uint8_t scanCode);

// A Ctrl-Break happened: note it and leave its empty key in the buffer.
void biosNoteCtrlBreak();

// The Pause key, as the keyboard interrupt has it: the machine holds still
// until the next key, and that key ends the pause without being typed. Each
// machine holds its clock and its sound while paused, and asks, for every
// key that comes, whether it ended a pause.
void keyboardPauseBegins();
bool keyboardPaused();
bool keyboardPauseTakesKey();

// Resets the whole machine to power-on state, with the given size of
// conventional memory free for the program.
void powerOn(uint32_t freeConventionalBytes);

// The memory block that holds a linear address, for a driver that must not
// read past it. False when the address lies in no allocated block.
bool memoryBlockContaining(uint32_t linear, uint32_t* blockStart, uint32_t* blockEnd);

// The word behind an address handed out by dataSegmentAddress, or nullptr.
uint16_t* dataSegmentWord(FarPointer address);

// Devices that run beside the program and act at their own time (the voice
// driver's playback, which ends a block and clears the status word). Each
// machine calls this whenever its clock has moved on, before returning to
// the program. The voice driver implements it.
void serviceInterrupts();

// Resets the voice driver and its output to power-on state.
void voiceDriverPowerOn();

// ---------------------------------------------------------------------------
// Backend hooks (each machine implements all of them)

// The machine's clock in nanoseconds: virtual on the headless PC, the
// host's monotonic clock on the real one.
uint64_t nowNanoseconds();

// Waits until the clock reads at least the given time. The real machine
// sleeps; the headless one moves its virtual clock there.
void sleepUntilNanoseconds(uint64_t time);

// Called after setVideoMode has reset the shared state for the new mode.
void displayModeChanged(uint8_t mode);

// Called when a new refresh's vertical retrace begins.
void displayRetraceBegins();

// Moves keys the host has seen into the BIOS buffer.
void keyboardPoll();

// Blocks until keyboardPoll may find a key. The headless machine, whose keys
// are all scripted, ends the run here instead: nobody is left to type.
void keyboardWait();

// A character has been written to the console in text mode (or, in any mode,
// a character of the runtime-error line, which goes to standard output), at the cell
// where it now stands (0-based) or as a control character (CR, LF, BS, BEL).
void consoleCharacterWritten(uint8_t character, uint8_t attribute);

// Ends the program with the exit code, the console output flushed.
[[noreturn]] void stop(uint8_t exitCode);

} // namespace machine
