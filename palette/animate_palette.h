// This frame's colour motion, computed into PaletteBuffer from the frame
// state: the blue cycling of the colour bands, the two raster bars, the grey
// gradient round the scroller's frame and the five cycling reds.
#pragma once

// Called by the frame step once per frame, before the retrace wait. Writes
// values 4..170, 4..144, 196..273 and 348..361 at most, as long as the frame
// state keeps to its ranges (barRow 1..28, barSize 0..19, revealLimit at
// most 170); it does not check them.
void animatePalette();
