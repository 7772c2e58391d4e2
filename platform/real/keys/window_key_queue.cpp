// The hand-over of window keys between the two threads: the desktop's ring,
// and a pipe whose bytes count the keys that wait.
#include "platform/real/keys/window_key_queue.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/desktop/window_key_ring.h"

namespace {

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
    if (!desktop::windowKeyRingPush(key)) {
        return;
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
    WindowKey keys[desktop::kWindowKeyRingKeys];
    const int count = desktop::windowKeyRingTake(keys);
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
    return desktop::windowKeyRingTakeAny();
}

} // namespace real_pc
