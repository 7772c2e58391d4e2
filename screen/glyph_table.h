// The scroll text's glyphs, captured once from the display ROM's font and
// coloured with a diagonal green gradient.
#pragma once

#include <cstdint>

// Codes 1..127 have a glyph; 0 and 128..255 have none and show as blanks.
constexpr int kGlyphFirstCode = 1;
constexpr int kGlyphCount = 127;

// Each glyph is 9 columns of 9 rows: the 8x8 cell and one column and one row
// beyond it, which sample the neighbouring cells and so stay blank.
constexpr int kGlyphSize = 9;

// Codes whose glyphs the capture fills; the control codes below stay blank.
constexpr int kFirstCapturedCode = 32;
constexpr int kLastCapturedCode = 127;

// GlyphTable[code - 1][column][row]: 0 for a clear pixel, 155..169 for a set
// one. Stored column after column, as the scroller reads it.
extern uint8_t GlyphTable[kGlyphCount][kGlyphSize][kGlyphSize];

// The colour of a set pixel depends only on column + row, so the gradient
// runs along the diagonals from lower left to upper right, four shades apart
// from one diagonal to the next.
constexpr uint8_t glyphColour(int column, int row)
{
    return static_cast<uint8_t>(155 + (4 * (column + row)) % 15);
}

// Has the display ROM draw codes 32..127 one after another into the top-left
// cell of the graphics screen and reads each back into GlyphTable. Expects
// mode 13h, a frame buffer cleared by the mode set and the console drawing
// through the display ROM. The glyph of 127 stays drawn in the cell.
void captureGlyphs();

// Every glyph blank again, as at program start.
void resetGlyphTable();
