// One frame of the show, and the motion and timeline it applies to the
// frame state (vocabulary/frame_state.h).
#pragma once

// Called once per pass of the frame loop: the palette work, the retrace
// wait, the upload, the scroll step, then the bar, the counter and the
// timeline. The palette work and the scroller therefore see the frame state
// as the previous frame left it.
void frameStep();

// Returns as soon as the display is in vertical retrace. A retrace already
// under way counts: it does not wait for the bit to clear first.
void waitForRetrace();

// The raster bars' position: it grows by a tenth of itself up to 14, then
// closes a tenth of its distance to 29, and past 28 starts again at 1.
// barRow gets it rounded, halves away from zero.
void moveBar();

// Sizes the raster bars and widens the blue reveal from the (already
// counted) frameCounter, on a cycle of 600 frames.
void advanceTimeline();
