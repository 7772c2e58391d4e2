// The frame state: where the show stands. The frame step alone changes it;
// the palette animation and the scroller read it.
#pragma once

#include <cstdint>

// Frames done; wraps from 32767 to -32768.
extern int16_t frameCounter;

// The raster bars' position, 1..29, and its rounded value, 1..28.
extern float barPosition;
extern int16_t barRow;

// Entries in each raster bar, 0..19; 0 means no bars.
extern int16_t barSize;

// The highest palette buffer value the blue cycling covers; negative while
// frameCounter is.
extern int16_t revealLimit;

// The start values, set right before the frame loop.
void resetFrameState();
