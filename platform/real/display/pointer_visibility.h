// When the mouse pointer shows over the window: never in full screen, where
// the picture is all there is, and in a window only while the mouse moves,
// for two seconds after its last motion, as a video player does.
#pragma once

#include <cstdint>

namespace real_pc {

class PointerVisibility {
  public:
    static constexpr uint64_t kShownAfterMotionMilliseconds = 2000;

    // The window was shown, or the pointer moved over it: a pointer that
    // has just come onto the picture shows, as one that moves does.
    void moved(uint64_t now) { lastMotion_ = now; }

    void setFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }

    bool shown(uint64_t now) const
    {
        return !fullScreen_ && now - lastMotion_ < kShownAfterMotionMilliseconds;
    }

    // How long from now until shown() changes by itself, or -1 for never
    // (it is hidden, and only a motion or leaving full screen shows it).
    int millisecondsUntilChange(uint64_t now) const
    {
        if (!shown(now)) {
            return -1;
        }
        return static_cast<int>(lastMotion_ + kShownAfterMotionMilliseconds - now);
    }

  private:
    uint64_t lastMotion_ = 0;
    bool fullScreen_ = false;
};

} // namespace real_pc
