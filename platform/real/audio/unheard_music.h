// What the real PC's audio has to say once the intro has ended.
#pragma once

namespace real_pc {

// If the card played while the host had no audio output, the line that says
// so and why, ending in a newline; otherwise nullptr. For the end of the
// run, after the intro's own last line.
const char* unheardMusicNote();

} // namespace real_pc
