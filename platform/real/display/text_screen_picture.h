// The 80x25 text screen as the window shows it when there is no terminal
// to show it in: each cell's 8x8 ROM glyph in its colours, 640x200 pixels,
// and the cursor as a line under its cell.
#pragma once

#include "platform/real/display/frame_exchange.h"

namespace real_pc {

// Draws the text screen as it stands, in the colour table's first sixteen
// colours, into the frame.
void drawTextScreen(ShownFrame& frame);

} // namespace real_pc
