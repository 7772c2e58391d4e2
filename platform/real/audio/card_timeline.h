// The card's side of a block on the machine's clock: when its markers and
// its end are reached, and so when the status word changes. It runs on the
// program's thread, whether or not the host has an audio device, so the
// program sees the same status word with sound and without, and the same as
// on the headless PC.
//
// A block starts at the machine time of function 6. Its sample k at rate r
// has been heard once the clock reads start + (k + 1) / r; a marker takes
// effect, and the status word goes to 0 at the end, once every sample before
// it has been heard. A change of rate inside a block starts the new rate
// where the old one's last sample ended.
#pragma once

#include <cstdint>
#include <span>

#include "platform/voice/voice_playback.h"

namespace real_pc {

class CardTimeline {
  public:
    // The status word becomes non-zero at once.
    void begin(std::span<const uint8_t> bytes, uint16_t* statusWord, uint64_t atNs);
    // Everything heard by machine time ns.
    void advanceTo(uint64_t ns);
    // Drops the block, leaving the status word as it stands.
    void abandon() { playback_.abandon(); }
    bool playing() const { return playback_.playing(); }

  private:
    uint64_t heardUntil() const;

    voice::Playback playback_;
    uint64_t stretchStartNs_ = 0;
    uint32_t stretchRateHz_ = 0;
    uint64_t stretchHeard_ = 0;
};

} // namespace real_pc
