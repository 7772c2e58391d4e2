// What the real PC tells the rate's one owner (presenting_rate.h) of its
// display, and the full-screen mode the rate chosen asks for.
//
// SDL's display mode tells the rate in whole Hz, or not at all. Where the
// hardware presenter waits for the display's vsync, its presents are the
// display's refreshes, and their times measure the rate more exactly (59.94
// Hz where the mode says 60). Without vsync (the processor path, a virtual
// X server) the presents follow the program's own clock and measure
// nothing: the mode's rate is taken, and the program's clock paces the show
// at it. A window moved to another display, or a new full-screen mode,
// reports and measures again.
#pragma once

#include <SDL.h>

namespace real_pc {

// The window's thread, once the window and its presenter are there, and
// whenever the display's mode has changed under the window.
void displayRateMeasureAgain(SDL_Window* window);

// The window's thread, when the window first shows: the rate in the title
// for two seconds.
void displayRateNotice(SDL_Window* window);

// The window's thread, after each frame presented.
void displayRatePresented();

// The window's thread, for each event: a window on another display, or at
// another mode, measures again.
void displayRateWindowEvent(SDL_Window* window, const SDL_Event& event);

// The window's thread, going full screen: with `display`, a mode at the
// desktop's size and 70 Hz (or 140 Hz), where the monitor has one. False
// when none is to be asked for.
bool displayRateFullScreenMode(SDL_Window* window, SDL_DisplayMode& mode);

// For --help, before anything else has started SDL: tells the owner what
// the first display reports, or nothing when none can be opened.
void displayRateReportForHelp();

} // namespace real_pc
