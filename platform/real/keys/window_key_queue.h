// Keys pressed in the window, handed from the window's thread to the
// program's, which puts them into the BIOS buffer when it polls the
// keyboard. A pipe wakes the program when it is waiting for a key.
#pragma once

#include "platform/real/keys/window_keys.h"

namespace real_pc {

// Before either thread uses the queue.
void windowKeysOpen();

// The window's thread: a key (or the Ctrl-Break) was pressed.
void windowKeyPressed(const WindowKey& key);

// The program's thread: every key pressed since the last call into the
// BIOS buffer, in order.
void windowKeysDeliver();

// Readable while keys wait for windowKeysDeliver.
int windowKeysDescriptor();

// The program's thread, once the program has ended: whether any key (the
// window's close button included) was pressed since the last call, all of
// them dropped.
bool windowKeysTakeAny();

} // namespace real_pc
