// The window's title as a notice: a line shown there for two seconds, and
// then the title as it was (the screenshot's name, the rate at start).
#pragma once

#include <SDL.h>

#include <string>

namespace real_pc {

// The window's thread: shows the line in the title for two seconds. A later
// notice takes the earlier one's place, and the two seconds from it.
void titleNoticeShow(SDL_Window* window, const std::string& line);

// The window's thread, for each event: true when it was a notice's time
// running out, which puts the title back.
bool titleNoticeHandled(const SDL_Event& event, SDL_Window* window);

} // namespace real_pc
