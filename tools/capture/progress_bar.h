// A long capture's progress on standard error, when that is a terminal:
// frames done, the show's time, the speed as a multiple of real time and
// the time left. Quiet when standard error is a file or a pipe.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/machine/refresh_timing.h"

class ProgressBar {
  public:
    // The frames come at the display's refresh rate.
    ProgressBar(uint32_t totalFrames, refresh_timing::Rate rate);

    // After each frame; draws first a tenth of a second in, then at most ten
    // times a second.
    void frameDone(uint32_t framesDone);

    // The last state, and the line ended; nothing for a capture too short
    // to have shown any.
    void finish();

  private:
    void draw(uint32_t framesDone);

    bool shown_;
    bool drawn_ = false;
    uint32_t totalFrames_;
    refresh_timing::Rate rate_;
    uint32_t framesDone_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};
