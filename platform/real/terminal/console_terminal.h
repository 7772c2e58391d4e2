// The terminal the program was started from, as the PC's text console and
// keyboard: its modes while the program runs, the console's output with its
// colours, and the keys typed into it.
//
// The program's own thread writes and reads; the restore may come from any
// thread and from a signal handler.
#pragma once

#include <cstddef>
#include <cstdint>

namespace real_pc {

// Finds the console: the controlling terminal, else standard input and
// output. A terminal for keys goes into raw mode (no line editing, no echo,
// Ctrl-C a key like any other), and every way out, fatal signals included,
// puts its modes and colours back. Ctrl-Z stops the job with the
// terminal's modes given back; when the job goes on in the foreground they
// are raw again, and a redraw is asked for.
void terminalOpen();

// True when keys can be typed into a terminal; without one the window is
// the only keyboard.
bool terminalHasKeyboard();

// The console's text as written, buffered until flushed.
void terminalWrite(const char* bytes, size_t count);
void terminalFlush();

// True when the output is a terminal that understands escape sequences
// (colours, clearing), not a file or a pipe.
bool terminalShowsColours();

// Flushes, then gives the terminal its modes and default colours back. Safe
// to call more than once.
void terminalRestore();

// The descriptor keys are read from, or -1 when there is none.
int terminalInputDescriptor();

// The program's thread: a descriptor that becomes readable when the job
// has gone on after a stop (or -1), and whether it has since the last ask.
// The screen the terminal shows is then the shell's, to be drawn again.
int terminalWakeDescriptor();
bool terminalTakeRedrawRequest();

// The console mirror tells whether the terminal now shows colours other
// than its defaults, so that any way out can put the defaults back.
void terminalNoteColours(bool otherThanDefault);

} // namespace real_pc
