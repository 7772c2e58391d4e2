#include "driver/frame_step.h"

#include <cstdint>

#include "palette/animate_palette.h"
#include "palette/palette_buffer.h"
#include "platform/pc.h"
#include "screen/scroller.h"
#include "vocabulary/arithmetic16.h"
#include "vocabulary/frame_state.h"
#include "vocabulary/rounding.h"

void frameStep()
{
    // The colours are ready before the wait, so the upload can start the
    // moment the retrace is seen; the scroller writes pixels and can wait.
    animatePalette();
    waitForRetrace();
    uploadAnimatedPalette();
    scrollStep();
    moveBar();
    frameCounter = add16(frameCounter, 1);
    advanceTimeline();
}

void waitForRetrace()
{
    while (!inRetrace()) {
    }
}

void moveBar()
{
    // Each test sees the value as the step before left it: in the frame that
    // passes 14 both growth rules apply, so barRow skips 14 and 15.
    float p = barPosition;
    if (p < 15.0f) {
        p = p + p / 10.0f;
    }
    if (p > 14.0f) {
        p = p + (29.0f - p) / 10.0f;
    }
    if (p > 28.0f) {
        p = 1.0f;
    }
    barPosition = p;
    barRow = roundHalfAwayFromZero(p);
}

namespace {

constexpr int16_t kTimelineFrames = 600;
constexpr int16_t kFullRevealFrame = 170;

} // namespace

void advanceTimeline()
{
    const int16_t c = frameCounter;
    // Negative after the counter's wrap; then neither bar rule applies and
    // barSize keeps what it had.
    const int16_t t = rem16(c, kTimelineFrames);
    if (100 < t && t < 160) {
        barSize = div16(sub16(t, 100), 3);
    }
    if (400 < t && t < 460) {
        barSize = div16(sub16(460, t), 3);
    }
    // Negative counters give negative limits, which reveal nothing.
    if (c <= kFullRevealFrame) {
        revealLimit = rem16(c, 1000);
    }
}
