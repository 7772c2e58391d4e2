// The machine's own wiring: how its files reach one another, and the few
// switches and meters a machine may use beyond machine.h. Only platform code
// includes this header; the machines use the note on a failed data file, and
// the headless PC the switches and meters at the end.
#pragma once

#include <cstdint>

#include "platform/frame_pass_rule.h"
#include "platform/machine/machine.h"
#include "platform/machine/refresh_timing.h"

namespace machine {

// ---------------------------------------------------------------------------
// The ISA bus and the display's refresh (retrace_clock.cpp)

// One port access: the bus time at which it happens. Accesses queue one
// microsecond apart and never before the machine's clock.
uint64_t busAccessNanoseconds();

void retraceClockPowerOn();

// The rate the display refreshes at: the one owner's (presenting_rate.h),
// 70.086 Hz unless a PC chooses another. Changed while the machine runs,
// the refresh under way goes on and the next ones last as the new rate
// says.
refresh_timing::Rate retraceClockRate();

// Holds the retrace bit set, so that the frame loop runs without waiting.
void holdRetrace(bool held);

// ---------------------------------------------------------------------------
// Display (vga_dac.cpp, display_window.cpp, text_console.cpp, rom_characters.cpp)

// The colour table as the display ROM loads it at every mode set.
void dacLoadDefaultColours();

// The entry at whose start the write position stands after a mode-13h set.
// Power-on makes it 0; a machine may choose another after power-on.
extern uint8_t dacWriteEntryAfterModeSet;

// Every cell a space in light grey on black.
void textScreenBlank();

void consolePowerOn();

// True while the runtime-error line is written: it goes to standard output,
// so the machine hears of it in graphics mode too.
extern bool consoleToStandardOutput;

// The display ROM's character service in graphics mode: the glyph of the
// character into the 8x8 cell at a 0-based text position, and the scroll of
// the whole screen by one text row.
void romDrawCharacter(uint8_t character, int column, int row, uint8_t colour);
void romScrollUp();

// ---------------------------------------------------------------------------
// Keyboard (bios_keyboard.cpp)

void keyboardPowerOn();

// From now on a Ctrl-Break is noted (the console's set-up arms it).
void armCtrlBreak();

// Stops the program the Ctrl-Break way when a break has been noted: called
// before every key read and console write.
void ctrlBreakCheck();

// ---------------------------------------------------------------------------
// DOS (dos_files.cpp, dos_memory.cpp, data_segment.cpp)

void dosFilesPowerOn();

// Lays out an empty arena of the given free size whose first byte lies at a
// linear address of the given value mod 16 (0..15).
void memoryArenaLayOut(uint32_t freeBytes, uint8_t heapStartOffset);

void dataSegmentPowerOn();

// ---------------------------------------------------------------------------
// What the PC tells of a data file it could not serve (file_trouble.cpp)

void fileTroublePowerOn();

// The program's file operations note each failure: the name as the program
// gave it, in the current directory.
void noteFileNotOpened(const char* name, int hostError);
void noteFileNotPlain(const char* name, bool directory);
void noteFileNotRead(const char* name, int hostError);
void noteFileTooShort(const char* name, uint64_t fileBytes, uint64_t bytesWanted);
// The voice driver's image, at its first call, is not one of ours, or is one
// of ours cut short: fileBytes of the driverBytes that its mark gives.
void noteFileNotVoiceDriver(const char* name);
void noteVoiceDriverCutShort(const char* name, uint64_t fileBytes, uint64_t driverBytes);

// The line ("intro: ...", with its line end) that a machine adds once the
// program has stopped with an error, or nullptr when no file failed.
const char* fileTroubleNote();

// After the driver's initialisation found no card at the port or IRQ the
// program gave it: the line ("intro: ...", with its line end) that says
// where the emulated card answers, for a machine to add once the program
// has stopped; otherwise nullptr (voice/voice_driver.cpp).
const char* cardTroubleNote();

// The host bytes behind a range of conventional memory, or nullptr when the
// range runs past its end.
uint8_t* conventionalMemorySpan(uint32_t linear, uint32_t bytes);

// ---------------------------------------------------------------------------
// Meters for a machine that watches the program

// Each is nullptr unless a machine installs one; power-on keeps them.
// What the program does that tells where it is in its frame loop.
extern void (*programEventTap)(ProgramEvent event);
// Every character the program writes through the console, in any mode.
extern void (*consoleTap)(uint8_t character);
// Every call into the voice driver once the driver has served it: the
// registers it came with and the AX it leaves. A machine that tests the
// program may put another answer in AX, one that no card would give.
extern void (*driverCallTap)(const FarCallRegisters& given, uint16_t& axOut);

} // namespace machine
