/*
 * Holds the waiting keys in one fixed array that pushes fill and either take empties whole, each
 * under the same lock.
 */
#include "platform/desktop/window_key_ring.h"

#include <mutex>

namespace {

std::mutex ringLock;
desktop::WindowKey ring[desktop::kWindowKeyRingKeys];
int firstKey = 0;
int keysWaiting = 0;

} // namespace

namespace desktop {

bool windowKeyRingPush(const WindowKey& key)
{
    const std::lock_guard<std::mutex> lock(ringLock);
    if (keysWaiting == kWindowKeyRingKeys) {
        return false;
    }
    ring[(firstKey + keysWaiting) % kWindowKeyRingKeys] = key;
    ++keysWaiting;
    return true;
}

int windowKeyRingTake(WindowKey (&keys)[kWindowKeyRingKeys])
{
    const std::lock_guard<std::mutex> lock(ringLock);
    // Pushes stop at kWindowKeyRingKeys, so count fits the caller's array; entries from count on
    // keep their old values.
    const int count = keysWaiting;
    for (int i = 0; i < count; ++i) {
        keys[i] = ring[(firstKey + i) % kWindowKeyRingKeys];
    }
    firstKey = 0;
    keysWaiting = 0;
    return count;
}

bool windowKeyRingTakeAny()
{
    const std::lock_guard<std::mutex> lock(ringLock);
    bool any = false;
    for (int i = 0; i < keysWaiting; ++i) {
        // A waiting Shift alone has action none, so it leaves any false, yet is dropped with the
        // rest.
        any = any || ring[(firstKey + i) % kWindowKeyRingKeys].action != WindowKeyAction::none;
    }
    firstKey = 0;
    keysWaiting = 0;
    return any;
}

} // namespace desktop
