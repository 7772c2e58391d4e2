// The display's refresh rate as the real PC finds it, and the rate the
// emulated retrace runs at by the rate chosen (presenting_schedule.h).
//
// SDL's display mode tells the rate in whole Hz, or not at all. Where the
// hardware presenter waits for the display's vsync, the intervals between
// its presents over the first second tell it more exactly (59.94 Hz where
// the mode says 60), when they come steadily and agree with the mode's
// within 1%. Without vsync (the processor path, a virtual X server) the
// mode's rate is taken, else 60 Hz, and the program's own clock paces the
// show at it. A window moved to another display, or a new full-screen mode,
// measures again.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/machine/presenting_schedule.h"

namespace real_pc {

// The window's thread, once the window and its presenter are there, before
// the program starts.
void displayRateStart(SDL_Window* window, presenting_schedule::RateSetting setting);

// The window's thread, when the window first shows: the rate in the title
// for two seconds.
void displayRateNotice(SDL_Window* window);

// The window's thread, after each frame presented.
void displayRatePresented();

// The window's thread, for each event: a window on another display, or at
// another mode, measures again.
void displayRateWindowEvent(SDL_Window* window, const SDL_Event& event);

// The window's thread: the display's mode has changed under the window.
void displayRateMeasureAgain(SDL_Window* window);

// The program's thread: the rate the emulated retrace is to run at, and
// whether it is new since the last call.
presenting_schedule::Rate displayRateEmulated();
bool displayRateTakeChange(presenting_schedule::Rate& rate);

// The window's thread, going full screen: with `display`, a mode at the
// desktop's size and 70 Hz (or 140 Hz), where the monitor has one. False
// when none is to be asked for.
bool displayRateFullScreenMode(SDL_Window* window, SDL_DisplayMode& mode);

// For --help: what each choice gives on the display found, or nothing when
// none can be opened.
std::string displayRateHelpLines();

} // namespace real_pc
