#include "screen/glyph_table.h"

#include "platform/pc.h"

uint8_t GlyphTable[kGlyphCount][kGlyphSize][kGlyphSize];

void captureGlyphs()
{
    for (int code = kFirstCapturedCode; code <= kLastCapturedCode; ++code) {
        consoleGotoXY(1, 1);
        // The ROM draws in 15 plus the background's 16s; any non-zero colour
        // would do, since only set or clear is read back.
        consoleSetColour(15);
        const char character[2] = {static_cast<char>(code), '\0'};
        consoleWrite(character);

        // Every write repaints the whole cell, so nothing of the previous
        // code is left. Column 8 and row 8 lie in cells nothing has drawn.
        for (int row = 0; row < kGlyphSize; ++row) {
            for (int column = 0; column < kGlyphSize; ++column) {
                const bool set = videoMemory(static_cast<uint16_t>(320 * row + column)) != 0;
                GlyphTable[code - kGlyphFirstCode][column][row] =
                    set ? glyphColour(column, row) : uint8_t{0};
            }
        }
    }
}

void resetGlyphTable()
{
    for (auto& glyph : GlyphTable) {
        for (auto& column : glyph) {
            for (uint8_t& pixel : column) {
                pixel = 0;
            }
        }
    }
}
