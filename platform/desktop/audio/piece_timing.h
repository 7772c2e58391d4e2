// When the host's audio device hears what: for each piece of sound it asks
// for, the stretch of machine time that piece stands for.
//
// A piece stands for machine time a fixed latency behind the host's clock:
// long enough that the program has scheduled everything that happens in it
// (its clock runs at most 11 ms behind the host's), with room for a device
// that asks a little early. The first piece is placed so; after it the
// stream runs on at the device's own pace, so every join keeps its length.
// A device that asks before its piece's stretch is known waits for it; one
// whose clock runs slow enough to fall far behind is moved on, and what lies
// between goes unheard.
#pragma once

#include <cstdint>

namespace desktop {

constexpr uint64_t kKnownAfterNanoseconds = 16'000'000;
constexpr uint64_t kEarlyRoomNanoseconds = 24'000'000;
constexpr uint64_t kMostBehindNanoseconds = 200'000'000;

struct PiecePlan {
    // The stream is to be moved: its next sample stands for moveToNs.
    bool move = false;
    uint64_t moveToNs = 0;
    // The host time to wait for before the piece is rendered; 0 for none.
    uint64_t waitUntilHostNs = 0;
};

// A piece lasting durationNs asked for at host time hostNs; the stream's
// next sample stands for startNs, if it has been placed at all.
constexpr PiecePlan planPiece(bool placed, uint64_t startNs, uint64_t durationNs, uint64_t hostNs)
{
    PiecePlan plan;
    const uint64_t behind = kKnownAfterNanoseconds + kEarlyRoomNanoseconds;
    if (!placed || startNs + durationNs + behind + kMostBehindNanoseconds < hostNs) {
        plan.move = true;
        plan.moveToNs = hostNs - behind;
        startNs = plan.moveToNs;
    }
    const uint64_t known = startNs + durationNs + kKnownAfterNanoseconds;
    if (known > hostNs) {
        plan.waitUntilHostNs = known;
    }
    return plan;
}

} // namespace desktop
