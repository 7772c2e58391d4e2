// The tune: three blocks for the play order 2, 0, 0, 0, 0, 1, 1, 1, 1, 2, 0.
// Block 2 is a half-bar turnaround on E that always leads into block 0; block
// 0 is the main phrase over A minor; block 1 answers it over F and G. Each
// block is composed at the start of its own bar, from silence.
#pragma once

#include <cstddef>

#include "synth.h"

namespace music {

Mix composeMainPhrase(size_t samples);
Mix composeAnswer(size_t samples);
Mix composeTurnaround(size_t samples);

} // namespace music
