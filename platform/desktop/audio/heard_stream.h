// The card's sound as the host's audio device hears it: every block from
// the machine time at which the program started it, every speaker change
// from its own time, rendered at the device's rate.
//
// The program's thread schedules what happens, stamped with the machine's
// clock; the device's thread renders a stretch of time at a time, each
// sample standing for one moment of that clock. Both hold the caller's lock.
// So the stream is the card's output laid out on the machine's time line,
// and a join between two blocks lasts in it just as long as it lasted for
// the machine, whenever the device asks for its sound.
//
// A block's sample k at rate r is heard from start + k / r and has been
// reached by start + (k + 1) / r; the stream goes from one sample to the
// next in a straight line over that time, which leaves far less of the
// steps' harsh overtones than holding each sample would. A block's bytes are
// copied when it is scheduled, so the device's thread never reads the PC's
// memory.
#pragma once

#include <cstdint>
#include <span>

#include "platform/machine/voice/card_timeline.h"
#include "platform/machine/voice/voice_playback.h"

namespace desktop {

class HeardStream {
  public:
    // Room for every block from the start, so scheduling never allocates.
    explicit HeardStream(uint32_t deviceRateHz);

    // From the program's thread: what the card does at machine time atNs.
    // Times never go back. A block replaces the one that plays.
    void play(std::span<const uint8_t> bytes, uint64_t atNs);
    void speaker(bool on, uint64_t atNs);

    // From the device's thread. The next sample rendered stands for
    // machine time ns: the first time, and whenever the device has fallen
    // so far behind that what lies between is better left unheard.
    void moveTo(uint64_t ns);
    bool placed() const { return placed_; }
    // The time the next sample stands for, and the time after count more.
    uint64_t nextSampleNs() const { return timeOfSample(index_); }
    uint64_t nsAfter(uint32_t count) const { return timeOfSample(index_ + count); }
    // The rate of the block that sounds, or of the last one; 0 before any.
    uint32_t cardRateHz() const { return stretch_.rateHz; }
    void render(int16_t* samples, uint32_t count);

  private:
    enum class Change : uint8_t { play, speakerOn, speakerOff };
    struct Scheduled {
        uint64_t atNs;
        Change change;
        uint8_t player;
    };

    uint64_t timeOfSample(uint64_t index) const;
    void schedule(const Scheduled& change);
    void apply(const Scheduled& change);
    void applyDue(uint64_t ns);
    int freePlayer() const;
    void dropScheduled(int at);
    // Takes every sample reached by ns and gives the stream's value there.
    int16_t valueAt(uint64_t ns);

    uint32_t deviceRateHz_;
    bool placed_ = false;
    uint64_t originNs_ = 0;
    uint64_t index_ = 0;

    // The block that sounds, and the ones scheduled to follow it.
    static constexpr int kPlayers = 3;
    voice::Playback players_[kPlayers];
    int current_ = -1;
    bool speakerOn_ = false;

    static constexpr int kMostScheduled = 16;
    Scheduled scheduled_[kMostScheduled] = {};
    int scheduledCount_ = 0;

    // The stretch of the current block at one rate, laid out as the card
    // timeline lays it out (its heard samples are those the stream has
    // reached), and the last sample reached.
    voice::HeardStretch stretch_;
    int16_t lastReached_ = 0;
};

} // namespace desktop
