/*
 * Turns a comma-separated setting into a choice of wake-up measures, asks the kernel for them, and
 * sleeps to absolute times on the monotonic clock. Slack and scheduling act on the calling thread,
 * so each thread must apply the choice itself; the spin length is instead read at every sleep.
 */
#include "platform/real/retrace_sleep.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

namespace real_pc {
namespace {

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;

uint64_t hostNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * kNanosecondsPerSecond +
           static_cast<uint64_t>(now.tv_nsec);
}

void sleepUntil(uint64_t host)
{
    const timespec until{static_cast<time_t>(host / kNanosecondsPerSecond),
                         static_cast<long>(host % kNanosecondsPerSecond)};
    // The deadline is absolute, so sleeping again after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace

WakeChoice wakeChoiceOf(const char* setting)
{
    WakeChoice choice;
    if (setting == nullptr) {
        return choice;
    }
    // Any setting, even an empty one, replaces the defaults: only the items it names are turned
    // on, and unknown ones are skipped.
    choice = WakeChoice{false, false, 0, false};
    const char* item = setting;
    while (*item != '\0') {
        const char* end = std::strchr(item, ',');
        const size_t length = end != nullptr ? static_cast<size_t>(end - item) : std::strlen(item);
        if (length == 5 && std::strncmp(item, "slack", 5) == 0) {
            choice.noTimerSlack = true;
        } else if (length == 8 && std::strncmp(item, "realtime", 8) == 0) {
            choice.realTime = true;
        } else if (length == 6 && std::strncmp(item, "window", 6) == 0) {
            choice.windowRealTime = true;
        } else if (length > 5 && std::strncmp(item, "spin=", 5) == 0) {
            // Parsing stops at the comma: "spin=200,slack" gives 200 * 1000 = 200000 ns.
            choice.spinNanoseconds = std::strtoull(item + 5, nullptr, 10) * 1000;
        }
        item += length;
        if (*item == ',') {
            ++item;
        }
    }
    return choice;
}

bool wakeChoiceApply(const WakeChoice& choice, WakeThread thread)
{
    if (choice.noTimerSlack) {
        // 1 ns: a slack of 0 would mean the default.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    }
    // The slack is already requested by here, so false tells only of the scheduling.
    if (!(thread == WakeThread::program ? choice.realTime : choice.windowRealTime)) {
        return false;
    }
    // The lowest real-time priority: above every ordinary thread, below
    // anything the host itself runs in real time.
    sched_param lowest{};
    lowest.sched_priority = sched_get_priority_min(SCHED_RR);
    return pthread_setschedparam(pthread_self(), SCHED_RR, &lowest) == 0;
}

void sleepUntilHostNanoseconds(const WakeChoice& choice, uint64_t host)
{
    if (choice.spinNanoseconds == 0) {
        sleepUntil(host);
        return;
    }
    // The times are unsigned: without this test a host time below the spin length would wrap to a
    // huge deadline.
    if (host > choice.spinNanoseconds) {
        sleepUntil(host - choice.spinNanoseconds);
    }
    // After a late wake-up this ends at its first reading.
    while (hostNow() < host) {
    }
}

} // namespace real_pc
