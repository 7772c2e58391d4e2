// The hand-over of window keys from the threads that read them (the
// window's, and on Windows the console's) to the program's: a small ring
// under a lock. Each desktop PC wakes its program in its own way.
#pragma once

#include "platform/desktop/window_key.h"

namespace desktop {

// More than anyone types between two frames; a key that finds the ring full
// is dropped, as the PC's buffer drops it.
constexpr int kWindowKeyRingKeys = 64;

// Any thread: false when the ring was full and the key dropped.
bool windowKeyRingPush(const WindowKey& key);

// The program's thread: every key waiting, in order, into keys; gives their
// number and leaves the ring empty.
int windowKeyRingTake(WindowKey (&keys)[kWindowKeyRingKeys]);

// The program's thread, once the program has ended: whether any key that
// means something waited, all of them dropped.
bool windowKeyRingTakeAny();

} // namespace desktop
