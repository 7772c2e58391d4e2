// Keys from the window's thread and the console, handed to the program's
// thread, which puts them into the BIOS buffer when it polls the keyboard:
// the desktop's ring, and an event that wakes the program when it is
// waiting for a key.
#include <windows.h>

#include "platform/desktop/window_key_ring.h"
#include "platform/windows/windows_pc.h"

namespace {

HANDLE waiting = nullptr;

} // namespace

namespace windows_pc {

void keysOpen()
{
    waiting = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

void keyPressed(const KeyMeaning& key)
{
    if (key.action == KeyAction::none) {
        return;
    }
    desktop::windowKeyRingPush(key);
    SetEvent(waiting);
}

// The event is reset before the ring is emptied: a key pushed after that
// sets it again, so none waits unannounced.
void keysDeliver()
{
    ResetEvent(waiting);
    KeyMeaning keys[desktop::kWindowKeyRingKeys];
    const int count = desktop::windowKeyRingTake(keys);
    // Into the BIOS buffer outside the lock: the window never waits for the
    // program's keyboard code.
    desktop::deliverWindowKeys(keys, count);
}

void* keysEvent()
{
    return waiting;
}

bool keysTakeAny()
{
    ResetEvent(waiting);
    return desktop::windowKeyRingTakeAny();
}

} // namespace windows_pc
