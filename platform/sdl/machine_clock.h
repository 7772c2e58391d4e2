// The real PC's clock: the host's monotonic clock, except that it absorbs
// the host's lateness in waking a sleeping program.
//
// The retrace bit is set for only 64 us of each 14.27 ms refresh. The
// program sleeps until a refresh begins and then looks at the bit; a host
// under load wakes it tens or hundreds of microseconds late, past the pulse,
// and the program would sleep through that whole refresh. So when a sleep
// ends late, the machine's clock reads the time the sleep was meant to end,
// and then runs a little faster than the host's until it has caught up, well
// before the next refresh. Retraces thus stay k refresh periods from a fixed
// origin: nothing drifts, and every refresh is seen once.
//
// A host that stalls for longer than half a refresh has truly missed it; the
// clock does not hide that, so the frame is late, as on a PC too slow for
// the show, and never made up.
#pragma once

#include <cstdint>

namespace real_pc {

class MachineClock {
  public:
    static constexpr uint64_t kCatchUpNanoseconds = 5'000'000;
    static constexpr uint64_t kLongestAbsorbedLatenessNanoseconds = 7'000'000;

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
        if (lag_ == 0 || machine >= since_ + kCatchUpNanoseconds) {
            return machine;
        }
        if (machine <= since_ - lag_) {
            return since_;
        }
        // The clock reads host - lag * (C - (host - since)) / C while it
        // catches up; solved for the host time.
        const unsigned __int128 c = kCatchUpNanoseconds;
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
    }

  private:
    uint64_t lagRemaining(uint64_t host) const
    {
        if (lag_ == 0 || host >= since_ + kCatchUpNanoseconds) {
            return 0;
        }
        const unsigned __int128 left = kCatchUpNanoseconds - (host - since_);
        return static_cast<uint64_t>(lag_ * left / kCatchUpNanoseconds);
    }

    uint64_t lag_ = 0;
    uint64_t since_ = 0;
    uint64_t lastRead_ = 0;
};

} // namespace real_pc
