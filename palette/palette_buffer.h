// The working copy of the animated colours and the four operations that move
// colours into the display's colour table.
//
// Values 1..270 feed entries 0..89 (entry e: red 3e+1, green 3e+2, blue
// 3e+3); values 348..362 feed entries 116..120 as a block of their own
// (entry 116+d: red 348+3d, green 349+3d, blue 350+3d), one value below what
// the first layout would give. The rest stays 0 from the clear.
#pragma once

#include <cstdint>

constexpr int16_t kPaletteValueCount = 768;

// Indexed 1..768 as the colour work counts; element 0 is never used.
extern int16_t PaletteBuffer[kPaletteValueCount + 1];

// Called right after the switch to mode 13h: 768 zero components from
// wherever the write position stands. That is 256 whole entries, so every
// entry turns black whichever entry the position started at.
void blackOutColourTable();

// Values 1..768 to 0. Called once at start-up, before uploadPalette.
void clearPaletteBuffer();

// The whole buffer to entries 0..255, value k to entry (k-1) div 3. Called
// once at start-up on the cleared buffer, so the table stays black.
void uploadPalette();

// The animated entries only, 0..89 and then 116..120: 285 components. Called
// every frame right after the retrace wait.
void uploadAnimatedPalette();

// The buffer as at program start: all 0.
void resetPaletteBuffer();
