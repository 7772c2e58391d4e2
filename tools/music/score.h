// The tune: three blocks for the play order 2, 0, 0, 0, 0, 1, 1, 1, 1, 2, 0.
// Block 2 is a two-bar turnaround on E, which opens the show and later
// leads back into the verse; block 0 is the verse, four bars over A minor,
// F, G and E; block 1 the chorus, four bars over F, G, E minor and A minor,
// with the drums on every beat. Each block is composed from the start of
// its own first bar, from silence, and ends its phrase before its rest.
#pragma once

#include <cstddef>

#include "synth.h"

namespace music {

Mix composeVerse(size_t samples);
Mix composeChorus(size_t samples);
Mix composeTurnaround(size_t samples);

} // namespace music
