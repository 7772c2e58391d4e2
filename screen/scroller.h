// The text scroller along the bottom of the window.
#pragma once

// Called once per frame by the frame step, after the palette work: moves the
// scroll text two pixels to the left and draws the glyph column that enters
// on the right.
void scrollStep();
