// The hand-over of window keys between the two threads: a small ring under
// a lock, and a pipe whose bytes count the keys that wait.
#include "platform/real/keys/window_key_queue.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// More than anyone types between two frames; a key that finds the ring full
// is dropped, as the PC's buffer drops it.
constexpr int kRingKeys = 64;

std::mutex ringLock;
real_pc::WindowKey ring[kRingKeys];
int firstKey = 0;
int keysWaiting = 0;

int wakeRead = -1;
int wakeWrite = -1;

void drainWakeUps()
{
    char bytes[64];
    while (read(wakeRead, bytes, sizeof bytes) > 0) {
    }
}

} // namespace

namespace real_pc {

void windowKeysOpen()
{
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
}

void windowKeyPressed(const WindowKey& key)
{
    {
        const std::lock_guard<std::mutex> lock(ringLock);
        if (keysWaiting == kRingKeys) {
            return;
        }
        ring[(firstKey + keysWaiting) % kRingKeys] = key;
        ++keysWaiting;
    }
    if (wakeWrite >= 0) {
        const char wakeUp = 1;
        // A full pipe already wakes the program.
        [[maybe_unused]] const ssize_t written = write(wakeWrite, &wakeUp, 1);
    }
}

void windowKeysDeliver()
{
    if (wakeRead >= 0) {
        drainWakeUps();
    }
    WindowKey keys[kRingKeys];
    int count = 0;
    {
        const std::lock_guard<std::mutex> lock(ringLock);
        for (; count < keysWaiting; ++count) {
            keys[count] = ring[(firstKey + count) % kRingKeys];
        }
        firstKey = 0;
        keysWaiting = 0;
    }
    // Into the BIOS buffer outside the lock: the window never waits for the
    // program's keyboard code.
    desktop::deliverWindowKeys(keys, count);
}

int windowKeysDescriptor()
{
    return wakeRead;
}

bool windowKeysTakeAny()
{
    if (wakeRead >= 0) {
        drainWakeUps();
    }
    const std::lock_guard<std::mutex> lock(ringLock);
    bool any = false;
    for (int i = 0; i < keysWaiting; ++i) {
        any = any || ring[(firstKey + i) % kRingKeys].action != WindowKeyAction::none;
    }
    firstKey = 0;
    keysWaiting = 0;
    return any;
}

} // namespace real_pc
