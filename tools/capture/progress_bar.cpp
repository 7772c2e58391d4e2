/*
 * Draws one line of capture progress on standard error and redraws it in place. The constructor
 * settles whether a terminal is there and starts the clock. frameDone() keeps the newest count and
 * draws once the interval has passed; finish() draws that count a last time and ends the line.
 * Speed and time left both come from the average since the start.
 */
#include "tools/capture/progress_bar.h"

#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/machine/refresh_timing.h"

namespace {

constexpr int kBarWidth = 24;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string minutesAndSeconds(double seconds)
{
    char text[32];
    const int whole = static_cast<int>(seconds);
    // The seconds are padded to four characters: 65.5 gives 1:05.5.
    std::snprintf(text, sizeof text, "%d:%04.1f", whole / 60, seconds - (whole / 60) * 60);
    return text;
}

} // namespace

// A total of zero becomes 1, since draw() divides by it.
ProgressBar::ProgressBar(uint32_t totalFrames, refresh_timing::Rate rate)
    : shown_(isatty(STDERR_FILENO) == 1), totalFrames_(totalFrames > 0 ? totalFrames : 1),
      rate_(rate), start_(std::chrono::steady_clock::now()), lastDrawn_(start_)
{
}

void ProgressBar::frameDone(uint32_t framesDone)
{
    // Kept even when nothing is drawn now, so that finish() shows the last count and not the last
    // one drawn.
    framesDone_ = framesDone;
    if (!shown_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDrawn_ >= kRedrawInterval) {
        lastDrawn_ = now;
        drawn_ = true;
        draw(framesDone);
    }
}

void ProgressBar::finish()
{
    if (!shown_ || !drawn_) {
        return;
    }
    draw(framesDone_);
    std::fputc('\n', stderr);
}

void ProgressBar::draw(uint32_t framesDone)
{
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double showSeconds = static_cast<double>(framesDone) *
                               static_cast<double>(rate_.seconds) /
                               static_cast<double>(rate_.refreshes);
    const uint32_t done = framesDone < totalFrames_ ? framesDone : totalFrames_;
    const double speed = elapsed > 0 ? showSeconds / elapsed : 0;
    // The rest at the average pace so far: 300 of 1200 frames in 10 s leaves 10 * 900 / 300 = 30
    // s.
    const double left = done > 0 ? elapsed * static_cast<double>(totalFrames_ - done) / done : 0;
    char bar[kBarWidth + 1];
    // Rounded down, so the bar is full only at the last frame; 300 of 1200 fills 6 of 24. The
    // product is 64-bit because a large count times 24 can pass 32 bits.
    const int filled = static_cast<int>(static_cast<uint64_t>(done) * kBarWidth / totalFrames_);
    for (int i = 0; i < kBarWidth; ++i) {
        bar[i] = i < filled ? '#' : '.';
    }
    bar[kBarWidth] = '\0';
    // The carriage return goes back over the old line, and the two spaces at the end cover what a
    // slightly longer one left.
    std::fprintf(stderr, "\r[%s] %u/%u frames, %s of show, %.1fx real time, %s left  ", bar,
                 static_cast<unsigned>(done), static_cast<unsigned>(totalFrames_),
                 minutesAndSeconds(showSeconds).c_str(), speed, minutesAndSeconds(left).c_str());
    std::fflush(stderr);
}
