// What the real PC's audio has to say once the intro has ended.
#pragma once

namespace real_pc {

// If the card played while the host had no audio output, one line on
// standard error that says so and why; otherwise nothing. For the end of the
// run, after the intro's own last line.
void reportUnheardMusic();

} // namespace real_pc
