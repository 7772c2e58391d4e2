// How the program's thread sleeps to the retrace: the choice INTRO_WAKE
// names, and that a sleep, spun out or not, never ends before its time.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/real/retrace_sleep.h"

namespace {

using real_pc::WakeChoice;

// A setting and the choice it must give. A null setting stands for a variable that is not set.
struct ChoiceCase {
    const char* setting;
    WakeChoice expected;
};

TEST(RetraceSleep, TheSettingNamesTheChoice)
{
    // Unset is not the same as "none": it turns on everything except the spin. Items may come in
    // any order, and the spin is written in microseconds but kept in nanoseconds, so 300 becomes
    // 300'000.
    const ChoiceCase cases[] = {
        {nullptr, {true, true, 0, true}},
        {"", {false, false, 0, false}},
        {"none", {false, false, 0, false}},
        {"slack", {true, false, 0, false}},
        {"realtime", {false, true, 0, false}},
        {"slack,realtime,window", {true, true, 0, true}},
        {"window", {false, false, 0, true}},
        {"realtime,spin=300", {false, true, 300'000, false}},
        {"spin=50,slack", {true, false, 50'000, false}},
        // Unknown and half-written items are passed over.
        {"slack,,fast,spin=,realtim,windows", {true, false, 0, false}},
    };
    for (const ChoiceCase& c : cases) {
        const WakeChoice choice = real_pc::wakeChoiceOf(c.setting);
        const char* shown = c.setting != nullptr ? c.setting : "(none set)";
        EXPECT_EQ(choice.noTimerSlack, c.expected.noTimerSlack) << shown;
        EXPECT_EQ(choice.realTime, c.expected.realTime) << shown;
        EXPECT_EQ(choice.spinNanoseconds, c.expected.spinNanoseconds) << shown;
        EXPECT_EQ(choice.windowRealTime, c.expected.windowRealTime) << shown;
    }
}

// The monotonic clock doesn't jump when the time of day is set. Seconds are widened before
// multiplying: 2 s and 5 ns give 2'000'000'005.
uint64_t hostNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

TEST(RetraceSleep, NoSleepEndsBeforeItsTime)
{
    // The wait is 2 ms, so a spin of 500 microseconds covers its last part and one of 5000 is
    // longer than all of it. Only an early end fails; a late wake passes, since a busy host may
    // cause one.
    for (const char* setting : {"none", "slack", "spin=500", "spin=5000"}) {
        const WakeChoice choice = real_pc::wakeChoiceOf(setting);
        const uint64_t until = hostNow() + 2'000'000;
        real_pc::sleepUntilHostNanoseconds(choice, until);
        EXPECT_GE(hostNow(), until) << setting;
    }
}

} // namespace
