/*
 * Draws the text screen cell by cell into a buffer of colour indices, looking up each character's
 * glyph and taking both colours from its attribute. The blink state passed in decides whether the
 * cursor and blinking characters appear, so nothing is remembered between pictures.
 */
#include "platform/pictures/text_screen_picture.h"

#include <cstdint>

#include "platform/pictures/text_font.h"

namespace pictures {

namespace {

// The cursor of mode 03h covers lines 13 and 14 of its cell.
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;
// The line-drawing characters repeat their eighth column in the ninth, so
// that frames join; every other character leaves it blank.
constexpr uint8_t kFirstLineDrawing = 0xC0;
constexpr uint8_t kLastLineDrawing = 0xDF;
constexpr uint8_t kBlinkBit = 0x80;

void drawCell(const machine::TextScreen& screen, int column, int row, TextBlink blink,
              uint8_t* pixels)
{
    const uint8_t character = screen.character[row][column];
    const uint8_t attribute = screen.attribute[row][column];
    // Three bits only, since bit 7 is the blink bit: attribute 0x9E gives background 1, foreground
    // 14, blinking.
    const uint8_t background = (attribute >> 4) & 0x07;
    uint8_t foreground = attribute & 0x0F;
    if ((attribute & kBlinkBit) != 0 && !blink.blinkingShown) {
        foreground = background;
    }
    const bool cursorHere =
        blink.cursorShown && row == screen.cursorRow && column == screen.cursorColumn;
    const bool lineDrawing = character >= kFirstLineDrawing && character <= kLastLineDrawing;
    for (int line = 0; line < kTextCellHeight; ++line) {
        const uint8_t bits = TextFont[character][line];
        const bool cursorLine = cursorHere && line >= kCursorFirstLine && line <= kCursorLastLine;
        uint8_t* out =
            pixels + (row * kTextCellHeight + line) * kTextPictureWidth + column * kTextCellWidth;
        for (int x = 0; x < kTextCellWidth; ++x) {
            // The glyph has no bit for x = 8: a row of 0x01 sets columns 7 and 8 in code C4h, but
            // only column 7 in code 41h.
            const bool set = cursorLine || (x < 8 ? (bits & (0x80 >> x)) != 0
                                                  : lineDrawing && (bits & 0x01) != 0);
            out[x] = set ? foreground : background;
        }
    }
}

} // namespace

void drawTextScreen(const machine::TextScreen& screen, TextBlink blink, uint8_t* pixels)
{
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            drawCell(screen, column, row, blink, pixels);
        }
    }
}

} // namespace pictures
