// For the measures: how many frames came to a presenter, and how many of
// them were replaced by the next before the window's thread had shown
// them. Written at the end to the file INTRO_PRESENTER_LOG names, if any.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace real_pc {

class PresenterFrameCount {
  public:
    PresenterFrameCount() = default;
    PresenterFrameCount(const PresenterFrameCount&) = delete;
    PresenterFrameCount& operator=(const PresenterFrameCount&) = delete;

    ~PresenterFrameCount()
    {
        if (const char* path = std::getenv("INTRO_PRESENTER_LOG"); path != nullptr) {
            if (FILE* log = std::fopen(path, "w")) {
                std::fprintf(log, "frames shown %llu\nframes never shown %llu\n",
                             static_cast<unsigned long long>(shown_),
                             static_cast<unsigned long long>(neverShown_));
                std::fclose(log);
            }
        }
    }

    // The frame with this number is being shown; the same one again (the
    // window uncovered, say) counts once.
    void showing(uint64_t number)
    {
        if (number == last_) {
            return;
        }
        ++shown_;
        if (last_ != 0 && number > last_ + 1) {
            neverShown_ += number - last_ - 1;
        }
        last_ = number;
    }

  private:
    uint64_t last_ = 0;
    uint64_t shown_ = 0;
    uint64_t neverShown_ = 0;
};

} // namespace real_pc
