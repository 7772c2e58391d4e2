// A long capture's progress on standard error, when that is a terminal:
// frames done, the show's time, the speed as a multiple of real time and
// the time left. Quiet when standard error is a file or a pipe.
#pragma once

#include <chrono>
#include <cstdint>

class ProgressBar {
  public:
    explicit ProgressBar(uint32_t totalFrames);

    // After each frame; redraws at most ten times a second.
    void frameDone(uint32_t framesDone);

    // The last state, and the line ended.
    void finish();

  private:
    void draw(uint32_t framesDone);

    bool shown_;
    uint32_t totalFrames_;
    uint32_t framesDone_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};
