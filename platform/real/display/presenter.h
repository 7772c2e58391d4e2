// Puts a frame of the PC's display into the window: colours from 6 to 8
// bits, the picture at 4:3 with sharp pixels, black borders. Two kinds, both
// on the window's thread only:
//
// - through the graphics hardware (an accelerated SDL renderer, presenting
//   in step with the host display's refresh, so nothing tears);
// - through the processor into the window's own pixels, for hosts whose
//   renderer is itself software (a virtual X server, a machine without a
//   GPU), where the hardware path would only emulate a GPU at many times
//   the cost.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/real/display/frame_exchange.h"

namespace real_pc {

class Presenter {
  public:
    virtual ~Presenter() = default;

    // Shows the frame; allocates nothing unless the window or the frame's
    // size has changed since the last one. Parts of the window that look
    // the same as before may be left as they are, unless the whole window
    // must be drawn again (it was uncovered, say).
    virtual void present(const ShownFrame& frame, bool wholeWindow) = 0;

    // Shows nothing but black, as before the first frame.
    virtual void presentBlack() = 0;

    // The window's size has changed.
    virtual void windowResized() = 0;
};

// Null when SDL gives no accelerated renderer, or, unless asked to take it
// all the same, one that is not backed by graphics hardware.
std::unique_ptr<Presenter> makeHardwarePresenter(SDL_Window* window, bool evenOnSoftwareGl);

// Null only when the window has no pixels to draw into (SDL_GetError says
// why).
std::unique_ptr<Presenter> makeSoftwarePresenter(SDL_Window* window);

} // namespace real_pc
