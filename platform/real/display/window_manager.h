// Whether a window manager is there to make the window full screen. Without
// one (a bare X server, a kiosk) nobody acts on the request, and the window
// must take the screen's place and size itself.
#pragma once

#include <SDL.h>

namespace real_pc {

// The window's thread. True unless the window is on an X server whose
// window manager, if it has one, does not offer full screen; on other video
// systems full screen is always the system's own.
bool windowManagerDoesFullScreen(SDL_Window* window);

} // namespace real_pc
