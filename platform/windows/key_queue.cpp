// Keys from the window's thread and the console, handed to the program's
// thread, which puts them into the BIOS buffer when it polls the keyboard.
// An event wakes the program when it is waiting for a key.
#include <windows.h>

#include <mutex>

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
    const std::lock_guard<std::mutex> lock(ringLock);
    const bool any = keysWaiting > 0;
    firstKey = 0;
    keysWaiting = 0;
    ResetEvent(waiting);
    return any;
}

} // namespace windows_pc
