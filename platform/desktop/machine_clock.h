// The real PC's clock: the host's monotonic clock, except that it absorbs
// the host's lateness in waking a sleeping program.
//
// The retrace bit is set for only 64 us of each 14.27 ms refresh. The
// program sleeps until a refresh begins and then looks at the bit; a host
// under load wakes it tens or hundreds of microseconds late, past the pulse,
// and the program would sleep through that whole refresh. So when a sleep
// ends late, the machine's clock reads the time the sleep was meant to end,
// and then runs faster than the host's until it has caught up, before the
// next refresh begins. Retraces thus stay k refresh periods from a fixed
// origin: nothing drifts, and every refresh is seen once.
//
// A host that stalls for most of a refresh has truly missed it; the clock
// does not hide that, so the frame is late, as on a PC too slow for the
// show, and never made up.
#pragma once

#include <cstdint>

namespace desktop {

class MachineClock {
  public:
    // A refresh lasts 14.27 ms. The clock is back on the host's 12 ms after
    // the time a sleep was meant to end, leaving the program over 2 ms of
    // the refresh to reach its next wait; it catches up over 1 ms at least.
    static constexpr uint64_t kCaughtUpAfterNanoseconds = 12'000'000;
    static constexpr uint64_t kShortestCatchUpNanoseconds = 1'000'000;
    static constexpr uint64_t kLongestAbsorbedLatenessNanoseconds =
        kCaughtUpAfterNanoseconds - kShortestCatchUpNanoseconds;

    // The machine's time at the given host time. Never goes back.
    uint64_t read(uint64_t host)
    {
        uint64_t machine = host - lagRemaining(host);
        if (machine < lastRead_) {
            machine = lastRead_;
        }
        lastRead_ = machine;
        return machine;
    }

    // The host time at which the machine's clock will read the given time.
    uint64_t hostTimeOf(uint64_t machine) const
    {
        if (lag_ == 0 || machine >= since_ + catchUp_) {
            return machine;
        }
        if (machine <= since_ - lag_) {
            return since_;
        }
        // The clock reads host - lag * (C - (host - since)) / C while it
        // catches up; solved for the host time.
        const unsigned __int128 c = catchUp_;
        return static_cast<uint64_t>(
            (machine * c + lag_ * c + static_cast<unsigned __int128>(lag_) * since_) / (c + lag_));
    }

    // A sleep until the machine time target has ended at the host time
    // given: from now the clock reads target there, unless the host was too
    // late for that to be honest.
    void wokeUp(uint64_t target, uint64_t host)
    {
        const uint64_t machine = host - lagRemaining(host);
        if (machine <= target || host - target > kLongestAbsorbedLatenessNanoseconds) {
            return;
        }
        lag_ = host - target;
        since_ = host;
        catchUp_ = kCaughtUpAfterNanoseconds - lag_;
    }

  private:
    uint64_t lagRemaining(uint64_t host) const
    {
        if (lag_ == 0 || host >= since_ + catchUp_) {
            return 0;
        }
        const unsigned __int128 left = catchUp_ - (host - since_);
        return static_cast<uint64_t>(lag_ * left / catchUp_);
    }

    uint64_t lag_ = 0;
    uint64_t since_ = 0;
    uint64_t catchUp_ = kCaughtUpAfterNanoseconds;
    uint64_t lastRead_ = 0;
};

} // namespace desktop
