// The real PC's clock absorbs the host's late wake-ups, so the program sees
// every retrace pulse, without drifting from the host's clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/desktop/machine_clock.h"

namespace {

using desktop::MachineClock;

constexpr uint64_t kMicro = 1'000;
constexpr uint64_t kMilli = 1'000'000;
// One refresh of mode 13h and its retrace pulse.
constexpr uint64_t kRefresh = 14'268'123;
constexpr uint64_t kPulse = 63'555;

TEST(MachineClock, ReadsTheHostClockWhenNothingIsLate)
{
    desktop::MachineClock clock;
    EXPECT_EQ(clock.read(5 * kMilli), 5 * kMilli);
    clock.wokeUp(10 * kMilli, 10 * kMilli);
    EXPECT_EQ(clock.read(10 * kMilli), 10 * kMilli);
    EXPECT_EQ(clock.hostTimeOf(20 * kMilli), 20 * kMilli);
}

TEST(MachineClock, LateWakeReadsTheTargetThenCatchesUp)
{
    desktop::MachineClock clock;
    const uint64_t target = 100 * kMilli;
    const uint64_t woke = target + 300 * kMicro;
    clock.wokeUp(target, woke);
    EXPECT_EQ(clock.read(woke), target);

    const uint64_t caughtUp = target + desktop::MachineClock::kCaughtUpAfterNanoseconds;
    uint64_t previous = target;
    for (uint64_t host = woke + kMicro; host <= caughtUp; host += 7 * kMicro) {
        const uint64_t machine = clock.read(host);
        ASSERT_GT(machine, previous) << host - woke;
        ASSERT_LE(machine, host);
        previous = machine;
    }
    EXPECT_EQ(clock.read(caughtUp), caughtUp);
    EXPECT_EQ(clock.read(caughtUp + 5 * kMilli), caughtUp + 5 * kMilli);
}

TEST(MachineClock, HostTimeOfInvertsTheCatchUp)
{
    desktop::MachineClock clock;
    const uint64_t target = 50 * kMilli;
    clock.wokeUp(target, target + 2 * kMilli);
    for (uint64_t machine = target; machine < target + 8 * kMilli; machine += 311 * kMicro) {
        const uint64_t host = clock.hostTimeOf(machine);
        desktop::MachineClock probe = clock;
        const uint64_t readBack = probe.read(host);
        EXPECT_LE(readBack, machine + 1) << machine - target;
        EXPECT_GE(readBack + 1, machine) << machine - target;
    }
}

// A host that stalls for most of a refresh really has missed it: the clock
// shows the stall instead of making the frame up.
TEST(MachineClock, StallLongerThanHalfARefreshIsNotHidden)
{
    desktop::MachineClock clock;
    const uint64_t target = 30 * kMilli;
    const uint64_t woke =
        target + desktop::MachineClock::kLongestAbsorbedLatenessNanoseconds + kMicro;
    clock.wokeUp(target, woke);
    EXPECT_EQ(clock.read(woke), woke);
}

// The retrace loop on a busy host: sleep to each refresh's start, wake up to
// 10 ms late, work for up to 1.5 ms. Every wake must read inside the pulse and
// the refreshes must stay on the host's grid.
TEST(MachineClock, BusyHostStillSeesEveryPulseOnTheGrid)
{
    desktop::MachineClock clock;
    std::mt19937_64 random(7);
    std::uniform_int_distribution<uint64_t> lateness(0, 10 * kMilli);
    std::uniform_int_distribution<uint64_t> work(100 * kMicro, 1500 * kMicro);
    uint64_t host = 0;
    uint64_t lastMachine = 0;
    for (uint64_t refresh = 1; refresh <= 5000; ++refresh) {
        const uint64_t target = refresh * kRefresh;
        const uint64_t hostTarget = clock.hostTimeOf(target);
        ASSERT_EQ(hostTarget, target) << "refresh " << refresh;
        host = std::max(host, hostTarget) + lateness(random);
        clock.wokeUp(target, host);
        const uint64_t machine = clock.read(host);
        ASSERT_GE(machine, target);
        ASSERT_LT(machine - target, kPulse) << "refresh " << refresh;
        ASSERT_GE(machine, lastMachine);
        host += work(random);
        lastMachine = clock.read(host);
        ASSERT_LT(lastMachine, (refresh + 1) * kRefresh);
    }
}

} // namespace
