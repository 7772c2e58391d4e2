// The 80x25 text screen as a VGA card draws mode 03h, for every PC that
// shows text mode as a picture (the real PC's window without a terminal,
// the page's canvas): cells of 9x16 pixels in our 8x16 font (text_font.h),
// 720x400 colour indices in all. A cell's foreground and background are
// indices 0..15, shown through the colour table as the DAC shows them,
// which a mode set loads with the sixteen text colours.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace pictures {

constexpr int kTextCellWidth = 9;
constexpr int kTextCellHeight = 16;
constexpr int kTextPictureWidth = 80 * kTextCellWidth;
constexpr int kTextPictureHeight = 25 * kTextCellHeight;

// What of the screen's blinking the picture catches: the cursor, and the
// characters whose attribute has the blink bit. A picture that is not
// redrawn as the card blinks shows both.
struct TextBlink {
    bool cursorShown = true;
    bool blinkingShown = true;
};

// Into kTextPictureWidth * kTextPictureHeight indices, row by row.
void drawTextScreen(const machine::TextScreen& screen, TextBlink blink, uint8_t* pixels);

} // namespace pictures
