// The display's refresh and the bus time of port accesses.
//
// Mode 13h's refresh (refresh_timing.h) lasts 359,200 dots. The retrace bit
// is set for the vertical sync pulse, the first 2 lines of each refresh
// (1,600 dots, about 63.6 us). A PC may run the refresh at another rate
// (presenting_schedule.h): the pulse is then the same 2 lines of it. The
// rate is the one owner's (presenting_rate.h): the clock takes it at
// power-on, and a new one at the next refresh that begins.
//
// Every port access takes a microsecond on the ISA bus. The bus clock keeps
// count of that, so the 287 accesses of a frame's palette upload carry the
// program past the sync pulse, and the next wait finds the bit clear: the
// frames advance exactly one per refresh.
#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/machine/presenting_rate.h"
#include "platform/machine/presenting_schedule.h"
#include "platform/machine/refresh_timing.h"
#include "platform/machine/wiring.h"

namespace {

constexpr uint64_t kBusAccessNanoseconds = 1000;
using refresh_timing::kDotsPerRefresh;
constexpr uint64_t kSyncDots = 2 * refresh_timing::kDotsPerLine;

refresh_timing::Rate refreshRate = refresh_timing::kVgaRate;
// Where the refreshes at this rate are counted from: a change of rate keeps
// the refresh under way and lets the next ones last as the new rate says.
uint64_t rateOriginNanoseconds = 0;
uint64_t rateOriginRefresh = 0;
uint64_t rateChangesTaken = 0;

uint64_t busClock = 0;
uint64_t lastServicedClock = 0;
bool anyRetraceSeen = false;
uint64_t lastRetraceSeen = 0;
bool retraceHeld = false;

uint64_t dotsAt(uint64_t nanoseconds)
{
    const uint64_t since =
        nanoseconds > rateOriginNanoseconds ? nanoseconds - rateOriginNanoseconds : 0;
    return rateOriginRefresh * kDotsPerRefresh + refresh_timing::dotsAt(since, refreshRate);
}

uint64_t refreshStartNanoseconds(uint64_t refresh)
{
    return rateOriginNanoseconds +
           refresh_timing::refreshStartNanoseconds(refresh - rateOriginRefresh, refreshRate);
}

// A new rate from the owner lets the refresh that has just begun, and the
// ones after it, last as it says.
void takeNewRate(uint64_t refresh)
{
    const uint64_t changes = presenting_rate::emulatedChanges();
    if (changes == rateChangesTaken) {
        return;
    }
    rateChangesTaken = changes;
    rateOriginNanoseconds = refreshStartNanoseconds(refresh);
    rateOriginRefresh = refresh;
    refreshRate = presenting_schedule::lowestTerms(presenting_rate::emulated());
}

// Devices beside the program act on the machine's clock, not the bus clock.
void serviceIfClockMoved()
{
    const uint64_t now = machine::nowNanoseconds();
    if (now != lastServicedClock) {
        lastServicedClock = now;
        machine::serviceInterrupts();
    }
}

} // namespace

namespace machine {

uint64_t busAccessNanoseconds()
{
    const uint64_t now = nowNanoseconds();
    const uint64_t at = busClock > now ? busClock : now;
    busClock = at + kBusAccessNanoseconds;
    return at;
}

void retraceClockPowerOn()
{
    busClock = 0;
    lastServicedClock = 0;
    anyRetraceSeen = false;
    lastRetraceSeen = 0;
    retraceHeld = false;
    rateOriginNanoseconds = 0;
    rateOriginRefresh = 0;
    rateChangesTaken = presenting_rate::emulatedChanges();
    refreshRate = presenting_schedule::lowestTerms(presenting_rate::emulated());
}

refresh_timing::Rate retraceClockRate()
{
    return refreshRate;
}

void holdRetrace(bool held)
{
    retraceHeld = held;
}

} // namespace machine

bool inRetrace()
{
    if (machine::programEventTap != nullptr) {
        machine::programEventTap(ProgramEvent::retracePoll);
    }
    serviceIfClockMoved();
    const uint64_t at = machine::busAccessNanoseconds();
    if (retraceHeld) {
        return true;
    }
    const uint64_t dots = dotsAt(at);
    const uint64_t refresh = dots / kDotsPerRefresh;
    if (dots % kDotsPerRefresh < kSyncDots) {
        if (!anyRetraceSeen || refresh != lastRetraceSeen) {
            anyRetraceSeen = true;
            lastRetraceSeen = refresh;
            takeNewRate(refresh);
            machine::displayRetraceBegins();
        }
        return true;
    }
    // Nothing can happen on the display before the next sync pulse, so the
    // machine may sleep (or, headless, jump) there; the next poll sees it.
    machine::sleepUntilNanoseconds(refreshStartNanoseconds(refresh + 1));
    serviceIfClockMoved();
    return false;
}
