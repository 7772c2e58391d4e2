/*
 * Turns the machine's character and attribute cells into one colour number per pixel, and copies
 * the colour table in beside them to give those numbers their meaning.
 */
#include "platform/real/display/text_screen_picture.h"

#include <cstring>

#include "platform/machine/machine.h"

namespace real_pc {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellPixels = 8;
constexpr int kWidth = kColumns * kCellPixels;
constexpr int kHeight = kRows * kCellPixels;
constexpr int kCursorLine = 7;

} // namespace

void drawTextScreen(ShownFrame& frame)
{
    static_assert(kWidth <= ShownFrame::kMaxWidth && kHeight <= ShownFrame::kMaxHeight);
    const machine::TextScreen& screen = machine::textScreen;
    frame.width = kWidth;
    frame.height = kHeight;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const uint8_t attribute = screen.attribute[row][column];
            const uint8_t foreground = attribute & 0x0F;
            // Three bits only, so the background is one of colours 0 to 7 and bit 7 changes
            // nothing here: attribute 0x9E gives foreground 14 on background 1.
            const uint8_t background = (attribute >> 4) & 0x07;
            const uint8_t* glyph = machine::RomFont[screen.character[row][column]];
            for (int line = 0; line < kCellPixels; ++line) {
                uint8_t* out =
                    frame.pixels + (row * kCellPixels + line) * kWidth + column * kCellPixels;
                const bool cursor =
                    row == screen.cursorRow && column == screen.cursorColumn && line == kCursorLine;
                for (int bit = 0; bit < kCellPixels; ++bit) {
                    // The glyph's high bit is its leftmost pixel.
                    const bool set = cursor || (glyph[line] & (0x80 >> bit)) != 0;
                    out[bit] = set ? foreground : background;
                }
            }
        }
    }
    std::memcpy(frame.colours, machine::colourTable, sizeof frame.colours);
}

} // namespace real_pc
