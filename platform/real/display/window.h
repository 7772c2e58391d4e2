// The PC's monitor: one SDL window, run on the process's main thread (SDL
// wants its video and events there), while the program runs on its own
// thread and only hands frames and requests over.
#pragma once

#include <cstdint>

#include "platform/desktop/pc_options.h"
#include "platform/real/display/frame_exchange.h"

namespace real_pc {

// Before SDL's video starts: unless SDL_VIDEODRIVER names one, only drivers
// that show something on a screen are tried. SDL would otherwise fall back
// to an off-screen driver where no display can be opened, and run the show
// for nobody.
void preferRealDisplays();

// The main thread, before the program starts: opens the window, hidden, at
// the options' size and shape, and chooses how to draw into it. It goes full
// screen when first shown if the options ask for that. False when there is
// no window to be had (SDL_GetError says why).
bool windowOpen(const desktop::PcOptions& options);

// The main thread, for the rest of the run: window events and presenting.
// The run ends inside it, when the program stops.
[[noreturn]] void windowRun();

// Any thread: shows or hides the window.
void windowShow(bool shown);

// Any thread: full screen on or off, as Alt+Enter in the window does; a
// hidden window takes it on when next shown.
void windowToggleFullScreen();

// Any thread: saves the picture the window shows, as its screenshot key does.
void windowScreenshot();

// The program's thread: the buffers of finished frames, and the call that
// tells the window a new one is there. Neither ever waits.
FrameExchange& windowFrames();
void windowFramePublished();

// Any thread: closes the window and ends the process with the exit code.
// From the program's thread the window's thread does it; should that not
// happen at once, the process ends anyway.
[[noreturn]] void windowCloseAndExit(uint8_t exitCode);

} // namespace real_pc
