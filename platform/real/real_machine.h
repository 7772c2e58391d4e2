// The real PC switched on: the console's terminal, the keyboard's hand-over,
// the hardware at power-on, and the program started on its own thread.
#pragma once

#include "platform/desktop/pc_options.h"

namespace real_pc {

// The main thread, once the window is open. Returns at once; the program
// runs on beside the window, with the options' keys typed ahead.
void realMachineStart(const desktop::PcOptions& options);

} // namespace real_pc
