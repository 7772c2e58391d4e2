// X errors noted instead of ending the process, while SDL makes the
// window's GL context. Xlib's own handler prints "X Error of failed
// request" and exits; SDL guards only some of its GLX requests, and a GL
// the X server refuses fails on one it does not (the temporary context it
// asks its extensions through), so the intro would end before it could
// say why.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace real_pc {

// On the main thread, for one scope, one at a time: from its making to its
// end, every X error on the window's display is noted, the first kept. On
// a window of another video driver it does nothing.
class XErrorsCaught {
  public:
    explicit XErrorsCaught(SDL_Window* window);
    ~XErrorsCaught();
    XErrorsCaught(const XErrorsCaught&) = delete;
    XErrorsCaught& operator=(const XErrorsCaught&) = delete;

    // After every request made so far has been answered: false when none
    // failed, otherwise true with what the server said, for a line.
    bool caught(char* why, size_t size);

  private:
    bool catching_ = false;
};

} // namespace real_pc
