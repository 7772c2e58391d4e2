// The Windows PC's pieces and how they reach one another: the window on the
// process's main thread, the program on a thread of its own, the console as
// the PC's text screen, and the keys of both in one queue.
#pragma once

#include <cstdint>
#include <string>

#include "platform/desktop/pc_options.h"
#include "platform/windows/windows_keys.h"

namespace windows_pc {

// ---------------------------------------------------------------------------
// The window (window.cpp): its own thread, the process's main one.

// Creates the window, hidden until the program sets a graphics mode. False
// when it could not be made.
bool windowOpen(const desktop::PcOptions& options);

// The window's message loop; the process ends from the program's thread.
[[noreturn]] void windowRun();

// Any thread: full screen or back, as Alt+Enter and F11 in the window.
void windowToggleFullScreen();

// The program's thread: show or hide the window.
void windowShow(bool shown);

// The program's thread: the refresh that has just ended, in its colours,
// for the window to draw when it next can.
void windowPublishFrame(const uint8_t* pixels, const uint8_t (*colours)[3]);

// The program's thread: closes the window and ends the process.
[[noreturn]] void windowCloseAndExit(int exitCode);

// Tells the presenting rate the display's, from the compositor's timing or
// the monitor's mode, or that neither tells it.
void windowReportDisplayRate();

// ---------------------------------------------------------------------------
// Screenshots (screenshot.cpp): on the window's thread.

void screenshotsOpen(const desktop::PcOptions& options);
// The number of the files saved, or 0 when none could be.
int screenshotSave(const uint8_t* pixels, const uint8_t (*colours)[3]);
std::string screenshotTitle(int number);
// The line at the end that names what was saved, if anything was.
void screenshotsReport();

// ---------------------------------------------------------------------------
// Keys (key_queue.cpp): from the window's thread and the console's input,
// into the BIOS buffer on the program's.

void keysOpen();
void keyPressed(const KeyMeaning& key);
// The program's thread: every key since the last call into the BIOS
// buffer, a Pause held as the PC holds it.
void keysDeliver();
// An event that is set while keys wait.
void* keysEvent();
// Whether any key came since the last call, all of them dropped.
bool keysTakeAny();

// ---------------------------------------------------------------------------
// The console (console.cpp): the text screen, and a keyboard.

// Code page 437, the modes for single keys, Ctrl-C as a key; what was there
// is noted for consoleRestore.
void consoleOpen();
// Whether the process has a console to type in.
bool consoleHasKeyboard();
// The console's input handle for a wait, or nullptr.
void* consoleInputHandle();
// The program's thread: keys typed in the console into the key queue.
void consolePoll();
// A text mode was set: the console's window cleared.
void consoleTextModeSet();
void consoleCharacter(uint8_t character, uint8_t attribute);
// A line of the PC's own on standard error, below the console's text.
void consoleErrorLine(const char* line);
void consoleFlush();
// The console as it was found: code pages, modes, colours.
void consoleRestore();

// ---------------------------------------------------------------------------
// The host's clock and its sleeps (pacing.cpp).

void pacingOpen();
uint64_t hostNanoseconds();
// Sleeps until the host's clock reads the given time, on a high-resolution
// waitable timer where Windows has one, else at a one-millisecond period.
void sleepUntilHostNanoseconds(uint64_t host);
// The pacing log (INTRO_PACING_LOG): every retrace the program sees, in
// nanoseconds of the host's clock.
void pacingLogRetrace(uint64_t host);
void pacingLogFlush();

// ---------------------------------------------------------------------------
// Sound (voice_output_windows.cpp).

// Holds the sound while the PC is paused.
void audioHold(bool held);

// ---------------------------------------------------------------------------
// The machine (windows_machine.cpp).

// The main thread, once the window is open: starts the program on its own
// thread with the options' keys typed ahead.
void machineStart(const desktop::PcOptions& options);

// The host's time that the PC has spent paused, which the machine's clock
// and the sound leave out.
uint64_t pausedHostNanoseconds();

} // namespace windows_pc
