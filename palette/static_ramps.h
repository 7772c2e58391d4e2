// The two colour ramps that never move: a bluish grey on entries 90..114 and
// the scroll text's green-cyan on entries 150..174.
#pragma once

// Called once at start-up, after uploadPalette and the screen composition.
// Writes straight into the colour table; the per-frame upload never touches
// these entries, so they stay for the whole show.
void writeStaticRamps();
