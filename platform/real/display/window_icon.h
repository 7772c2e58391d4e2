// The window's icon: the logo, as the build draws it from intro6.dat into
// vorkelund-intro.png beside the data files.
#pragma once

#include <SDL.h>

namespace real_pc {

// The main thread, once the window is made: the icon from the current
// folder, the data files' own; without the file the window keeps the
// desktop's default.
void windowIconSet(SDL_Window* window);

} // namespace real_pc
