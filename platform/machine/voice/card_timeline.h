// A block on the card, laid out in emulated time: when each of its samples
// has been heard, when its markers take effect and when the status word goes
// to 0. Every PC's output keeps its block on one of these, on the program's
// thread: the headless PC (recording what is heard), the web PC (streaming it
// to the page) and the real PC (for the status word; its device hears the
// blocks through platform/desktop/audio/heard_stream.h, which lays its stretches
// out with the same arithmetic). So the program sees the same status word at
// the same emulated moments on every PC.
//
// A block starts at the emulated time of function 6. Its sample k at rate r
// has been heard once the clock reads start + (k + 1) / r; a marker takes
// effect, and the status word goes to 0 at the end, once every sample before
// it has been heard. A change of rate inside a block starts the new rate
// where the old one's last sample ended. Callers may rely on the times being
// exact to the nanosecond and the same from run to run: integer arithmetic
// only, rounding down for samples heard and up for the time they end.
#pragma once

#include <cstdint>
#include <span>

#include "platform/machine/voice/voice_playback.h"

namespace voice {

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;

// value * multiplier / divisor, rounded down or up, without overflow.
constexpr uint64_t mulDiv(uint64_t value, uint64_t multiplier, uint64_t divisor)
{
    return static_cast<uint64_t>(static_cast<unsigned __int128>(value) * multiplier / divisor);
}
constexpr uint64_t mulDivUp(uint64_t value, uint64_t multiplier, uint64_t divisor)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(value) * multiplier;
    return static_cast<uint64_t>((product + divisor - 1) / divisor);
}

// The stretch of a block at one rate: when it began, its rate (0 before the
// block's first sound) and how many of its samples have been heard.
struct HeardStretch {
    uint64_t startNs = 0;
    uint32_t rateHz = 0;
    uint64_t heard = 0;

    // A block begins at ns, its rate not yet known.
    void beginAt(uint64_t ns)
    {
        startNs = ns;
        rateHz = 0;
        heard = 0;
    }
    // Where the sound heard so far ends.
    uint64_t endNs() const
    {
        return rateHz == 0 ? startNs : startNs + mulDivUp(heard, kNanosecondsPerSecond, rateHz);
    }
    // The block goes on at another rate from where its sound ends.
    void changeRate(uint32_t newRateHz)
    {
        startNs = endNs();
        rateHz = newRateHz;
        heard = 0;
    }
    // How many of the stretch's samples have been heard by ns.
    uint64_t heardBy(uint64_t ns) const
    {
        return ns < startNs ? 0 : mulDiv(ns - startNs, rateHz, kNanosecondsPerSecond);
    }
};

// What a PC does with its block as the clock moves on; each call comes
// before the timeline moves past what it tells.
class CardListener {
  public:
    virtual ~CardListener() = default;
    // The stretch has just begun at a new rate.
    virtual void stretchStarted(const HeardStretch& /*stretch*/) {}
    // The stretch's samples [stretch.heard, stretch.heard + count) have been
    // heard.
    virtual void heard(const HeardStretch& /*stretch*/, const int16_t* /*samples*/,
                       uint32_t /*count*/)
    {
    }
    // The block's last sample was heard by atNs, and its status word is 0.
    virtual void blockEnded(uint64_t /*atNs*/) {}
};

class CardTimeline {
  public:
    // The status word becomes non-zero at once.
    void begin(std::span<const uint8_t> bytes, uint16_t* statusWord, uint64_t atNs);
    // Everything heard by emulated time ns, told to the listener.
    void advanceTo(uint64_t ns, CardListener& listener);
    void advanceTo(uint64_t ns);
    // Drops the block, leaving the status word as it stands.
    void abandon() { playback_.abandon(); }
    bool playing() const { return playback_.playing(); }

  private:
    Playback playback_;
    HeardStretch stretch_;
};

} // namespace voice
