// The host's audio device held still and let go again, for the Pause key:
// while held it plays silence and asks for no sound, so the music goes on
// afterwards from where it stopped. The program's thread.
#pragma once

namespace real_pc {

void audioHold(bool held);

} // namespace real_pc
