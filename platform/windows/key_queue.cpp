// Keys from the window's thread and the console, handed to the program's
// thread, which puts them into the BIOS buffer when it polls the keyboard.
// An event wakes the program when it is waiting for a key.
#include <windows.h>

#include <mutex>

#include "platform/machine/machine.h"
#include "platform/windows/windows_pc.h"

namespace {

constexpr int kRingKeys = 64;

std::mutex ringLock;
windows_pc::KeyMeaning ring[kRingKeys];
int firstKey = 0;
int keysWaiting = 0;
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
    const std::lock_guard<std::mutex> lock(ringLock);
    // A full ring drops the key, as a full keyboard buffer would.
    if (keysWaiting < kRingKeys) {
        ring[(firstKey + keysWaiting) % kRingKeys] = key;
        ++keysWaiting;
    }
    SetEvent(waiting);
}

void keysDeliver()
{
    KeyMeaning keys[kRingKeys];
    int count = 0;
    {
        const std::lock_guard<std::mutex> lock(ringLock);
        for (; count < keysWaiting; ++count) {
            keys[count] = ring[(firstKey + count) % kRingKeys];
        }
        firstKey = 0;
        keysWaiting = 0;
        ResetEvent(waiting);
    }
    for (int i = 0; i < count; ++i) {
        const KeyAction action = keys[i].action;
        if (action == KeyAction::pause) {
            machine::keyboardPauseBegins();
            continue;
        }
        // The key that ends a pause is not typed; a Ctrl-Break still breaks,
        // as on the PC, where it is the keyboard handler's own.
        const bool endedPause = (action == KeyAction::key || action == KeyAction::ctrlBreak) &&
                                machine::keyboardPauseTakesKey();
        if (action == KeyAction::ctrlBreak) {
            machine::biosNoteCtrlBreak();
        } else if (action == KeyAction::key && !endedPause) {
            machine::biosKeyPush(keys[i].key.character, keys[i].key.scanCode);
        }
    }
}

void* keysEvent()
{
    return waiting;
}

bool keysTakeAny()
{
    const std::lock_guard<std::mutex> lock(ringLock);
    const bool any = keysWaiting > 0;
    firstKey = 0;
    keysWaiting = 0;
    ResetEvent(waiting);
    return any;
}

} // namespace windows_pc
